#pragma once

#include <cstddef>

namespace update {

enum class Direction { Read, Write };

// Moves exactly `count` bytes through the descriptor (a socket or a pipe, in non-blocking or blocking mode). Each
// operation waits at most timeoutMs for the descriptor to become ready, so a slow but steady transfer never times out.
// False on a time-out, an error, or a read that finds the peer gone before the count was reached.
bool transfer(int fd, void *buffer, size_t count, Direction direction, int timeoutMs);

// Milliseconds of a monotonic clock, for deadlines.
long long monotonicMs();

} // namespace update
