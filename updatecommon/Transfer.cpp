#include "updatecommon/Transfer.hpp"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace update {

bool transfer(int fd, void *buffer, size_t count, Direction direction, int timeoutMs, long long deadline,
              int cancelFd) {
    auto *bytes = static_cast<char *>(buffer);
    size_t done = 0;
    while (done < count) {
        int waitMs = timeoutMs;
        if (deadline > 0) {
            const long long left = deadline - monotonicMs();
            if (left <= 0) return false;
            if (left < waitMs) waitMs = int(left);
        }
        pollfd ready[2] = {{fd, short(direction == Direction::Read ? POLLIN : POLLOUT), 0}, {cancelFd, POLLIN, 0}};
        const int polled = ::poll(ready, cancelFd >= 0 ? 2 : 1, waitMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0 || (cancelFd >= 0 && ready[1].revents)) return false;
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
    }
    return true;
}

long long monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

} // namespace update
