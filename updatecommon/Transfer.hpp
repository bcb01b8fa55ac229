#pragma once

#include <cstddef>
#include <functional>

namespace update {

enum class Direction { Read, Write };

// Moves exactly `count` bytes through the descriptor (a socket or a pipe, in non-blocking or blocking mode). Each
// operation waits at most timeoutMs for the descriptor to become ready, so a slow but steady transfer never times out.
// False on a time-out, an error, or a read that finds the peer gone before the count was reached.
// With a deadline (a time of monotonicMs(), 0 for none) the whole transfer must also end by then, so that a peer that
// trickles its bytes cannot hold it up. With a cancel descriptor (-1 for none) the transfer fails as soon as that one
// becomes readable (a signal descriptor: a stop request), also in the middle of a wait. With a watched descriptor (-1
// for none), onWatch is called whenever that one becomes readable during a wait (a listening socket: others asking
// meanwhile), and the wait goes on; it does not count as progress.
bool transfer(int fd, void *buffer, size_t count, Direction direction, int timeoutMs, long long deadline = 0,
              int cancelFd = -1, int watchFd = -1, const std::function<void()> &onWatch = {});

// Milliseconds of a monotonic clock, for deadlines.
long long monotonicMs();

} // namespace update
