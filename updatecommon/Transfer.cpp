#include "updatecommon/Transfer.hpp"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace update {

bool transfer(int fd, void *buffer, size_t count, Direction direction, int timeoutMs, long long deadline, int cancelFd,
              int watchFd, const std::function<void()> &onWatch) {
    auto *bytes = static_cast<char *>(buffer);
    size_t done = 0;
    // The wait without progress is counted from the last move (or the start), whatever the watched descriptor does.
    long long waitingSince = monotonicMs();
    while (done < count) {
        const long long now = monotonicMs();
        long long waitMs = waitingSince + timeoutMs - now;
        if (deadline > 0 && deadline - now < waitMs) waitMs = deadline - now;
        if (waitMs <= 0) return false;
        // A negative descriptor is left out by poll.
        pollfd ready[3] = {{fd, short(direction == Direction::Read ? POLLIN : POLLOUT), 0},
                           {cancelFd, POLLIN, 0},
                           {onWatch ? watchFd : -1, POLLIN, 0}};
        const int polled = ::poll(ready, 3, int(waitMs));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0 || ready[1].revents) return false;
        // The transfer's own descriptor first: what it brings (its end, too) comes before those who ask meanwhile.
        if (!ready[0].revents) {
            if (ready[2].revents) onWatch();
            continue;
        }
        ssize_t moved;
        if (direction == Direction::Read) {
            moved = ::read(fd, bytes + done, count - done);
        } else {
            moved = ::send(fd, bytes + done, count - done, MSG_NOSIGNAL);
            if (moved < 0 && errno == ENOTSOCK) moved = ::write(fd, bytes + done, count - done);
        }
        if (moved < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (moved <= 0) return false;
        done += size_t(moved);
        waitingSince = monotonicMs();
    }
    return true;
}

long long monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

} // namespace update
