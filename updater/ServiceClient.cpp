#include "updater/ServiceClient.hpp"

#include "updatecommon/Protocol.hpp"
#include "updatecommon/Transfer.hpp"
#include "updatecommon/TrustedPath.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace update;

namespace {
constexpr int ConnectWaitMs = 10000;
constexpr int ConnectRetryMs = 100;
constexpr int WriteTimeoutMs = 60000;
constexpr int ReplyTimeoutMs = 1800000;
constexpr int AckTimeoutMs = 10000;
// Told to wait while the service serves another request, the updater asks again every half second (its turn is kept
// meanwhile), for ten minutes at most.
constexpr int BusyRetryMs = 500;
constexpr int BusyWaitMs = 600000;
// A request cut short by the service: how long its answer may take to be read.
constexpr int EarlyReplyMs = 1000;

// The socket belongs to the update service when the process that listens on it is the socket file's owner and
// nobody but that owner or root could have put the file there. The service runs as root, in a folder of root's.
bool isServiceSocket(int fd, const std::string &path) {
    ucred peer{};
    socklen_t length = sizeof peer;
    struct stat info {};
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || ::lstat(path.c_str(), &info) != 0 ||
        !S_ISSOCK(info.st_mode) || info.st_uid != peer.uid)
        return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return isTrustedPath(folder, peer.uid);
}

// Connects, waiting while the service is not listening yet (starting) or busy with another updater.
int connectToService(const std::string &path, uint32_t &result) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        result = result::InvalidParameter;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const long long start = monotonicMs();
    // A socket whose queue is full belongs to a running service; one that is absent or refuses has none.
    bool running = false;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            result = uint32_t(errno);
            return -1;
        }
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) return fd;
        const int error = errno;
        ::close(fd);
        // The socket is open only to root and the members of the service's group.
        if (error == EACCES) {
            result = result::ServiceNotPermitted;
            return -1;
        }
        if (error != ENOENT && error != ECONNREFUSED && error != EAGAIN) {
            result = uint32_t(error);
            return -1;
        }
        if (error == EAGAIN) running = true;
        if (monotonicMs() - start >= ConnectWaitMs) {
            result = running ? result::ServiceRequestTimeout : result::ServiceNotRunning;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ConnectRetryMs));
    }
}
} // namespace

namespace {
// One exchange: true when a reply came (answer set), false with the code of the failure.
bool exchange(const std::string &socketPath, int packageFd, uint64_t size, const std::string &digest,
              const std::vector<uint8_t> &signature, uint32_t &code, bool &handedOver, uint32_t &answer) {
    const int fd = connectToService(socketPath, code);
    if (fd < 0) return false;
    if (!isServiceSocket(fd, socketPath)) {
        ::close(fd);
        code = result::AccessDenied;
        return false;
    }
    auto header = encodeHeader(size, digest, uint16_t(signature.size()));
    handedOver = true;
    std::vector<uint8_t> piece(PieceSize);
    bool sent =
            transfer(fd, header.data(), header.size(), Direction::Write, WriteTimeoutMs) &&
            transfer(fd, const_cast<uint8_t *>(signature.data()), signature.size(), Direction::Write, WriteTimeoutMs);
    uint64_t offset = 0;
    while (sent && offset < size) {
        const size_t count = size_t(std::min<uint64_t>(size - offset, PieceSize));
        const ssize_t got = ::pread(packageFd, piece.data(), count, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        // The package shrank since it was checked: the request cannot be completed.
        sent = got == ssize_t(count) && transfer(fd, piece.data(), count, Direction::Write, WriteTimeoutMs);
        offset += count;
    }
    // A service that cut the request short (told to wait) has answered already.
    uint8_t reply[ReplySize];
    std::optional<uint32_t> decoded;
    if (transfer(fd, reply, sizeof reply, Direction::Read, sent ? ReplyTimeoutMs : EarlyReplyMs))
        decoded = decodeReply(reply);
    if (!decoded) {
        ::close(fd);
        code = result::InstallFailure;
        return false;
    }
    answer = *decoded;
    if (answer != result::ServiceBusy) {
        auto ack = encodeAck();
        transfer(fd, ack.data(), ack.size(), Direction::Write, AckTimeoutMs);
    }
    ::close(fd);
    return true;
}
} // namespace

bool sendPackageToService(const std::string &socketPath, int packageFd, uint64_t size, const std::string &digest,
                          const std::vector<uint8_t> &signature, uint32_t &code, bool &handedOver) {
    handedOver = false;
    code = result::InvalidParameter;
    if (digest.size() != 64 || size == 0 || size > MaxPackageSize || signature.empty() ||
        signature.size() > MaxSignatureSize)
        return false;
    const long long start = monotonicMs();
    for (;;) {
        uint32_t answer = 0;
        if (!exchange(socketPath, packageFd, size, digest, signature, code, handedOver, answer)) return false;
        if (answer != result::ServiceBusy) {
            code = answer;
            return true;
        }
        // Nothing was taken: the service serves another request, and keeps this one's turn while it asks again.
        handedOver = false;
        if (monotonicMs() - start >= BusyWaitMs) {
            code = result::ServiceRequestTimeout;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(BusyRetryMs));
    }
}
