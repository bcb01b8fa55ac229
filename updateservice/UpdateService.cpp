#include "updateservice/UpdateService.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/Transfer.hpp"
#include "updatecommon/TrustedPath.hpp"
#include "updatecommon/UpdateLog.hpp"
#include "updatecommon/Verification.hpp"
#include "updatecommon/Versions.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <limits.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace update;

namespace {
constexpr int ReplyTimeoutMs = 10000;
constexpr int DrainPieceTimeoutMs = 1000;
constexpr int DrainLimitMs = 60000;
// Connections that may wait to be accepted.
constexpr int ListenBacklog = 16;
// Clients told to wait at one wakeup at most: however fast others connect, the request being served, its deadline
// and a stop request are looked at again after these.
constexpr int WaitingPerWakeup = ListenBacklog;
// A user told to wait who has not asked again within this has given up (the updater asks every half second).
constexpr int WaitingExpiryMs = 3000;
// What a client told to wait has sent already is read and dropped, up to this, so that it reads the answer.
constexpr size_t BusyDrainBytes = 65536;
constexpr int ToolTimeoutMs = 60000;
// How long polkit may take to say whether a client may update.
constexpr int AuthorizationTimeoutMs = 10000;
// polkit is asked about a user again a second after its last answer at the soonest, and after a refusal twice as long
// as after the one before it in a row, up to a minute; meanwhile the user's clients are told to ask again.
constexpr int CheckIntervalMs = 1000;
constexpr int MaxCheckWaitMs = 60000;
constexpr int MaxRefusalDoublings = 6;
// A user's turns within this of its last logged one are counted instead of logged, the count logged once it is over.
constexpr int TurnLogWindowMs = 60000;

std::string parentFolder(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// A staged file, made anew: whatever lay at the path (a file, or a link planted there) is removed first, and the
// new one is created exclusively without following links.
int createStagedFile(const std::string &path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::optional<std::string> argumentDigest(const std::string &text) {
    RequestHeader header;
    if (text.size() != 64) return std::nullopt;
    for (size_t i = 0; i < 64; ++i)
        header.digest[i] = char16_t(static_cast<unsigned char>(text[i]));
    return headerDigest(header);
}

// The whole of a small file of a process's folder; empty when it cannot be read.
std::string readProcessFile(int folder, const char *name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[1024];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) text.append(buffer, size_t(got));
    ::close(fd);
    return got < 0 ? std::string() : text;
}

// The start time of the process (field 22 of /proc/<pid>/stat, in clock ticks since boot), which tells it apart from
// a later process of the same id; empty when it cannot be read or the process's effective user is not the one given.
// The process's folder is opened once and both files are read through it: should the process end, nothing more can
// be read there, even when a new process takes its id.
std::string processStartTime(pid_t pid, uid_t uid) {
    const int folder = ::open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return {};
    const std::string status = readProcessFile(folder, "status");
    const std::string stat = readProcessFile(folder, "stat");
    ::close(folder);
    // "Uid:" then the real, effective, saved and file-system user ids.
    const size_t line = status.find("\nUid:");
    if (line == std::string::npos) return {};
    std::istringstream ids(status.substr(line + 5, status.find('\n', line + 1) - line - 5));
    unsigned long real = 0, effective = 0;
    if (!(ids >> real >> effective) || effective != uid) return {};
    // The program's name, in parentheses, may hold anything: the fields that follow begin after the last ')'.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return {};
    size_t start = end + 1;
    // Field 3 (the state) is the first after the name.
    for (int field = 3; start < stat.size(); ++field) {
        while (start < stat.size() && stat[start] == ' ')
            ++start;
        size_t stop = stat.find_first_of(" \n", start);
        if (stop == std::string::npos) stop = stat.size();
        if (field == 22) {
            const std::string value = stat.substr(start, stop - start);
            return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos ? value : std::string();
        }
        start = stop;
    }
    return {};
}

// The group named by its name or its number.
std::optional<gid_t> groupId(const std::string &name) {
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 10)
        return gid_t(std::stoul(name));
    std::vector<char> buffer(16384);
    group entry{};
    group *found = nullptr;
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return found->gr_gid;
}

std::string field(const std::string &fields, const std::string &name) {
    const std::string prefix = name + ": ";
    size_t start = 0;
    while (start < fields.size()) {
        size_t end = fields.find('\n', start);
        if (end == std::string::npos) end = fields.size();
        const std::string line = fields.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        start = end + 1;
    }
    return {};
}
} // namespace

UpdateService::UpdateService(ServiceConfig config) : mConfig(std::move(config)) {}

UpdateService::~UpdateService() {
    if (mListen >= 0) ::close(mListen);
    if (mSignals >= 0) ::close(mSignals);
    if (mPending.pidfd >= 0) ::close(mPending.pidfd);
    if (mPending.readFd >= 0) ::close(mPending.readFd);
}

bool UpdateService::stopRequested() {
    if (mStop) return true;
    if (mSignals < 0) return false;
    pollfd ready{mSignals, POLLIN, 0};
    if (::poll(&ready, 1, 0) == 1) mStop = true;
    return mStop;
}

bool UpdateService::openSocket(gid_t group, int &error) {
    // Only root (or the service's own user) may have made or be able to change the socket's folder, so that nobody
    // else can put a socket of their own in its place.
    if (!isTrustedPath(parentFolder(mConfig.socketPath), ::geteuid())) {
        error = EACCES;
        return false;
    }
    // The socket is made under a name of its own and takes its real name only once it listens: a client never finds
    // a socket there that refuses it (or that it may not reach yet).
    const std::string preparing = mConfig.socketPath + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (preparing.size() >= sizeof address.sun_path) {
        error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, preparing.c_str(), preparing.size() + 1);
    for (const std::string &path : {mConfig.socketPath, preparing}) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        // The socket of an earlier run; anything else at that path is left alone.
        if (!S_ISSOCK(info.st_mode)) {
            error = EEXIST;
            return false;
        }
        ::unlink(path.c_str());
    }
    // The kernel lets only root and the members of the service's group connect: nobody else can queue a
    // connection, let alone hold the service. Of those, only whom polkit grants the update action are served
    // (authorize), and the service checks everything they send again itself. The socket is made without any
    // access and opened to the group before it listens.
    mListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (mListen < 0) {
        error = errno;
        return false;
    }
    const mode_t mask = ::umask(0777);
    const bool bound = ::bind(mListen, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    error = errno;
    ::umask(mask);
    if (!bound || ::fchownat(AT_FDCWD, preparing.c_str(), uid_t(-1), group, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::chmod(preparing.c_str(), 0660) != 0 || ::listen(mListen, ListenBacklog) != 0 ||
        ::rename(preparing.c_str(), mConfig.socketPath.c_str()) != 0) {
        if (bound) {
            error = errno;
            ::unlink(preparing.c_str());
        }
        return false;
    }
    return true;
}

int UpdateService::run() {
    if (!mConfig.pathsAreTrusted()) return int(result::InvalidData);
    setLogFilePath(mConfig.logFile());
    setLogSizeLimit(uint64_t(mConfig.logLimitBytes));
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    mSignals = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (mSignals < 0) return int(result::InvalidData);
    const std::optional<gid_t> group = groupId(mConfig.socketGroup);
    if (!group) {
        appendLogLine("the socket's group \"" + mConfig.socketGroup + "\" does not exist; the service does not start");
        return int(result::InvalidData);
    }
    int error = 0;
    if (!openSocket(*group, error)) return error == EACCES ? int(result::AccessDenied) : (error & 0xff ? error : 1);

    while (!stopRequested()) {
        pollfd ready[3] = {{mListen, POLLIN, 0}, {mSignals, POLLIN, 0}, {mPending.pidfd, POLLIN, 0}};
        const int count = mPending.pidfd >= 0 ? 3 : 2;
        // Woken for a client, a stop, the installer's end (looked at every second without a process descriptor), and
        // when a user's counted turns are to be logged.
        int timeout = mPending.pid >= 0 && mPending.pidfd < 0 ? 1000 : -1;
        const int countDue = countedTurnsDueInMs();
        if (countDue >= 0 && (timeout < 0 || countDue < timeout)) timeout = countDue;
        const int polled = ::poll(ready, nfds_t(count), timeout);
        if (polled < 0 && errno != EINTR) break;
        if (stopRequested()) break;
        reportCountedTurns(false);
        if (mPending.pid >= 0 && (count == 2 || ready[2].revents)) {
            uint32_t exitCode = 0;
            if (reapPending(0, exitCode, false))
                appendLogLine("deferred installer completed result=" + std::to_string(exitCode));
        }
        if (ready[0].revents & POLLIN) {
            const int client = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                if (takesTurn(client)) {
                    serveClient(client);
                    // The clients told to wait during a counted turn are reported with those of a logged one.
                    if (mTurnLogged) reportToldToWait();
                } else {
                    answerBusy(client);
                }
                ::close(client);
            }
        }
    }

    reportToldToWait();
    reportCountedTurns(true);
    // From here on a client finds no socket.
    ::close(mListen);
    mListen = -1;
    ::unlink(mConfig.socketPath.c_str());
    // The service never ends while an installer that it started still runs, and never kills it.
    while (mPending.pid >= 0) {
        uint32_t exitCode = 0;
        if (reapPending(1000, exitCode, false))
            appendLogLine("installer completed during service stop result=" + std::to_string(exitCode));
    }
    return 0;
}

void UpdateService::serveClient(int client) {
    // Everything the client sends for its request must have arrived by one deadline, counted from here: a client that
    // trickles its bytes holds the service (and everyone's updates) no longer than that, whatever the part it trickles.
    const long long accepted = monotonicMs();
    const long long deadline = accepted + mConfig.requestLimitMs;
    // The peer is identified by the kernel. A client that may not update is answered at once, before it sends
    // anything, so that it cannot hold the service.
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool identified = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    mTurnLogged = !identified || beginTurn(peer);
    const Authorization authorization = identified ? authorize(peer) : Authorization::Refused;
    if (authorization != Authorization::Granted) {
        // A stop request ends the question to polkit at once.
        const bool stopping = stopRequested();
        const bool askAgain = authorization == Authorization::AskAgain;
        if (stopping) {
            appendLogLine("update request not served: the service is stopping");
        } else if (mTurnLogged) {
            appendLogLine(askAgain ? "update request told to ask again: polkit was asked about the user moments ago"
                                   : "update request refused: the user may not install updates");
        } else {
            UserTurns &turns = mTurns[peer.uid];
            ++(askAgain ? turns.askedAgain : turns.refused);
        }
        sendReply(client, stopping ? result::Cancelled : askAgain ? result::ServiceBusy : result::AccessDenied);
        return;
    }
    // The header and the signature are a few hundred bytes: they come at once, or the client loses its turn. The time
    // counts from when its turn began, after polkit's answer.
    const long long headerDeadline = std::min(deadline, monotonicMs() + mConfig.headerLimitMs);
    const uint32_t code = handleUpdateRequest(client, deadline, headerDeadline);
    // The reply is sent also after a stop request, when it can go at once. The client's acknowledgement is not waited
    // for: the reply stays readable in its socket once sent, and the next client need not wait behind it.
    sendReply(client, code);
}

bool UpdateService::beginTurn(const ucred &peer) {
    mTurnPeer = peer;
    UserTurns &turns = mTurns[peer.uid];
    const long long now = monotonicMs();
    if (turns.loggedAt != 0 && now - turns.loggedAt < TurnLogWindowMs) {
        ++turns.counted;
        return false;
    }
    logCount(peer.uid, turns);
    appendLogLine("update request uid=" + std::to_string(peer.uid) + " pid=" + std::to_string(peer.pid));
    turns.loggedAt = now;
    return true;
}

void UpdateService::logCountedTurn() {
    if (mTurnLogged) return;
    UserTurns &turns = mTurns[mTurnPeer.uid];
    if (turns.counted > 0) --turns.counted;
    appendLogLine("update request uid=" + std::to_string(mTurnPeer.uid) + " pid=" + std::to_string(mTurnPeer.pid));
    mTurnLogged = true;
}

void UpdateService::logCount(uid_t uid, UserTurns &turns) {
    if (turns.counted == 0) return;
    appendLogLine("update requests uid=" + std::to_string(uid) + " meanwhile: " + std::to_string(turns.counted) +
                  " more (" + std::to_string(turns.refused) + " refused, " + std::to_string(turns.askedAgain) +
                  " told to ask again)");
    turns.counted = turns.refused = turns.askedAgain = 0;
}

void UpdateService::reportCountedTurns(bool all) {
    const long long now = monotonicMs();
    for (auto it = mTurns.begin(); it != mTurns.end();) {
        UserTurns &turns = it->second;
        const bool windowOver = now - turns.loggedAt >= TurnLogWindowMs;
        if (all || windowOver) logCount(it->first, turns);
        // A user is forgotten once nothing of it is due: no count, its window over and polkit's wait long past.
        if (turns.counted == 0 && windowOver && now - turns.checkAllowedAt >= MaxCheckWaitMs)
            it = mTurns.erase(it);
        else
            ++it;
    }
}

int UpdateService::countedTurnsDueInMs() const {
    const long long now = monotonicMs();
    long long due = -1;
    for (const auto &[uid, turns] : mTurns) {
        if (turns.counted == 0) continue;
        const long long left = std::max(0LL, turns.loggedAt + TurnLogWindowMs - now);
        if (due < 0 || left < due) due = left;
    }
    return int(due);
}

bool UpdateService::sendReply(int client, uint32_t code) {
    auto reply = encodeReply(code);
    if (stopRequested())
        return ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(reply.size());
    return transfer(client, reply.data(), reply.size(), Direction::Write, ReplyTimeoutMs,
                    monotonicMs() + ReplyTimeoutMs, mSignals);
}

void UpdateService::rememberWaiting(uid_t uid) {
    const long long now = monotonicMs();
    for (auto &waiting : mWaiting)
        if (waiting.uid == uid) {
            waiting.lastAsked = now;
            return;
        }
    mWaiting.push_back({uid, now});
}

bool UpdateService::takesTurn(int client) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // A client that cannot be identified is served, and refused there.
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return true;
    const long long now = monotonicMs();
    std::erase_if(mWaiting, [now](const Waiting &waiting) { return now - waiting.lastAsked > WaitingExpiryMs; });
    if (mWaiting.empty()) return true;
    if (mWaiting.front().uid == peer.uid) {
        mWaiting.pop_front();
        return true;
    }
    rememberWaiting(peer.uid);
    return false;
}

void UpdateService::tellWaitingClients(long long deadline) {
    int told = 0;
    for (; told < WaitingPerWakeup; ++told) {
        if (stopRequested() || (deadline > 0 && monotonicMs() >= deadline)) break;
        const int client = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) break;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0) rememberWaiting(peer.uid);
        answerBusy(client);
        ::close(client);
    }
    mMostToldAtOnce = std::max(mMostToldAtOnce, told);
}

void UpdateService::answerBusy(int client) {
    // Nothing of the request is taken: what has come of it is dropped, so that the client reads the answer, which
    // goes at once or not at all.
    uint8_t dropped[4096];
    for (size_t read = 0; read < BusyDrainBytes;) {
        const ssize_t got = ::recv(client, dropped, sizeof dropped, MSG_DONTWAIT);
        if (got <= 0) break;
        read += size_t(got);
    }
    auto reply = encodeReply(result::ServiceBusy);
    [[maybe_unused]] const ssize_t sent = ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // One line for the first client told to wait in a turn; the others are counted, and their number is logged as
    // the turn ends (reportToldToWait), so that clients asking again and again do not each add a line.
    if (mToldToWait++ == 0) appendLogLine("update request told to wait: another request is being served");
    mMostToldAtOnce = std::max(mMostToldAtOnce, 1);
}

void UpdateService::reportToldToWait() {
    // With the most told at one wakeup, which the service keeps within a bound however fast they come.
    if (mToldToWait > 1)
        appendLogLine("update requests told to wait meanwhile: " + std::to_string(mToldToWait - 1) + " more, at most " +
                      std::to_string(mMostToldAtOnce) + " at one wakeup");
    mToldToWait = 0;
    mMostToldAtOnce = 0;
}

UpdateService::Authorization UpdateService::authorize(const ucred &peer) {
    if (peer.uid == 0 || peer.uid == ::geteuid()) return Authorization::Granted;
    // Anyone else as polkit decides for the update action: by default a user of an active local session. The
    // process is named with its start time, so that another process that takes its id meanwhile is not the one asked
    // about; a process that is not the connecting user's (its id taken by another user's since it connected, or a
    // process that connected under another identity than its own now) is refused.
    const std::string startTime = processStartTime(peer.pid, peer.uid);
    if (startTime.empty() || !isTrustedPath(mConfig.authorizationProgram, ::geteuid())) return Authorization::Refused;
    UserTurns &turns = mTurns[peer.uid];
    if (monotonicMs() < turns.checkAllowedAt) return Authorization::AskAgain;
    std::string output;
    const bool granted = runCaptured({mConfig.authorizationProgram, "--action-id", PolkitUpdateAction, "--process",
                                      std::to_string(peer.pid) + "," + startTime + "," + std::to_string(peer.uid)},
                                     output, AuthorizationTimeoutMs, -1, mSignals) == 0;
    turns.refusedInARow = granted ? 0 : std::min(turns.refusedInARow + 1, MaxRefusalDoublings);
    const long long wait =
            granted ? CheckIntervalMs
                    : std::min<long long>((long long)CheckIntervalMs << (turns.refusedInARow - 1), MaxCheckWaitMs);
    turns.checkAllowedAt = monotonicMs() + wait;
    return granted ? Authorization::Granted : Authorization::Refused;
}

uint32_t UpdateService::handleUpdateRequest(int client, long long deadline, long long headerDeadline) {
    // Every read of the request keeps the request's deadline, and ends at once on a stop request; each also waits no
    // longer than the read time-out without progress. Whoever asks meanwhile is told to wait.
    const auto tellWaiting = [this, headerDeadline]() { tellWaitingClients(headerDeadline); };
    uint8_t head[HeaderSize];
    if (!transfer(client, head, sizeof head, Direction::Read, mConfig.readTimeoutMs, headerDeadline, mSignals, mListen,
                  tellWaiting))
        return result::InvalidData;
    const RequestHeader header = decodeHeader(head);
    if (!isAcceptableHeader(header)) return result::InvalidData;
    std::vector<uint8_t> signature(header.signatureLength);
    if (!transfer(client, signature.data(), signature.size(), Direction::Read, mConfig.readTimeoutMs, headerDeadline,
                  mSignals, mListen, tellWaiting))
        return result::InvalidData;
    // A request, not only a connection: its turn is logged whatever the user's other turns.
    logCountedTurn();

    if (mPending.pid >= 0) {
        uint32_t exitCode = 0;
        if (reapPending(0, exitCode, false)) {
            appendLogLine("deferred installer completed result=" + std::to_string(exitCode));
        } else {
            // One installer at a time: the request is read to its end and refused (the drain keeps the lowest pace,
            // ends by the request's deadline, and within its own limit).
            const bool drained = receivePackage(client, header.size, -1,
                                                std::min(deadline, monotonicMs() + DrainLimitMs), DrainPieceTimeoutMs);
            if (drained)
                appendLogLine("update rejected: previous installer is still running; no second installer started");
            return result::InstallAlreadyRunning;
        }
    }

    if (!isTrustedPath(mConfig.stagingFolder(), ::geteuid())) return result::AccessDenied;
    const std::string staged = mConfig.stagingFolder() + "/update.deb";
    const int out = createStagedFile(staged);
    if (out < 0) return uint32_t(errno);
    const bool received = receivePackage(client, header.size, out, deadline, mConfig.readTimeoutMs);
    const bool flushed = received && ::fsync(out) == 0;
    ::close(out);
    if (!flushed) {
        if (!received) appendLogLine("update request cut off: the package did not come at the lowest pace");
        ::unlink(staged.c_str());
        return result::WriteFault;
    }
    // From here on the checks and the installer read this open file: what lies at the path no longer counts.
    const int readFd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return checkAndInstall(readFd, staged, headerDigest(header).value_or(std::string()), signature, true);
}

bool UpdateService::receivePackage(int client, uint64_t size, int out, long long deadline, int pieceTimeoutMs) {
    // By any moment from the grace on, the bytes due at the lowest pace must have come: each piece has the time by
    // which the bytes up to its end are due, and a client that is idle or slow is cut off at once.
    std::vector<uint8_t> buffer(PieceSize, 0);
    const long long start = monotonicMs() + mConfig.rateGraceMs;
    uint64_t received = 0;
    while (received < size) {
        const size_t piece = size_t(std::min<uint64_t>(size - received, PieceSize));
        const long long due = start + (long long)((received + piece) * 1000 / uint64_t(mConfig.minimumRate));
        if (stopRequested() ||
            !transfer(client, buffer.data(), piece, Direction::Read, pieceTimeoutMs, std::min(deadline, due), mSignals,
                      mListen, [this, deadline]() { tellWaitingClients(deadline); }) ||
            (out >= 0 && !writeAll(out, buffer.data(), piece)))
            return false;
        received += piece;
    }
    return true;
}

uint32_t UpdateService::installFile(const std::string &path, const std::string &digest, uint64_t size,
                                    const std::vector<uint8_t> &signature) {
    setLogFilePath(mConfig.logFile());
    setLogSizeLimit(uint64_t(mConfig.logLimitBytes));
    if (!isTrustedPath(mConfig.stagingFolder(), ::geteuid())) return result::AccessDenied;
    const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return uint32_t(errno);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) != size || size == 0 ||
        size > MaxPackageSize) {
        ::close(in);
        return result::WriteFault;
    }
    // The package is copied into the staging folder, which nobody else can write to, and checked there.
    const std::string staged = mConfig.stagingFolder() + "/update-elevated.deb";
    const int out = createStagedFile(staged);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return uint32_t(error);
    }
    std::vector<uint8_t> buffer(PieceSize);
    uint64_t remaining = size;
    bool copied = true;
    while (remaining > 0) {
        const ssize_t got = ::read(in, buffer.data(), size_t(std::min<uint64_t>(remaining, PieceSize)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !writeAll(out, buffer.data(), size_t(got))) {
            copied = false;
            break;
        }
        remaining -= uint64_t(got);
    }
    ::close(in);
    const bool flushed = copied && ::fsync(out) == 0;
    ::close(out);
    if (!flushed) {
        ::unlink(staged.c_str());
        return result::WriteFault;
    }
    const int readFd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return checkAndInstall(readFd, staged, argumentDigest(digest).value_or(std::string()), signature, false);
}

uint32_t UpdateService::checkAndInstall(int readFd, const std::string &stagedPath, const std::string &digest,
                                        const std::vector<uint8_t> &signature, bool bounded) {
    uint32_t code = readFd < 0 ? result::AccessDenied : validateStagedPackage(readFd, digest, signature);
    if (code == result::Success && isProgramRunning()) code = result::Busy;
    if (code == result::Success && stopRequested()) code = result::Cancelled;
    if (code == result::Success) {
        std::vector<std::string> argv{"/usr/bin/dpkg"};
        if (mConfig.dpkgRoot != "/") argv.push_back("--root=" + mConfig.dpkgRoot);
        // Only a service run by a test installs into a root of the test's: as the test's own user, and with the
        // package's scripts run in place (that root has no system to change into).
        if (::geteuid() != 0) argv.push_back("--force-not-root");
        if (mConfig.dpkgRoot != "/") argv.push_back("--force-script-chrootless");
        argv.push_back("-i");
        // The installer reads the checked file through the descriptor that was kept open, not through its path.
        argv.push_back("/proc/self/fd/3");
        SpawnOptions options;
        options.fdAsThree = readFd;
        options.output =
                ::open(mConfig.logFile().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        const pid_t pid = spawn(argv, options);
        const int spawnError = errno;
        if (options.output >= 0) ::close(options.output);
        if (pid < 0) {
            code = uint32_t(spawnError);
        } else {
            mPending.pid = pid;
            mPending.pidfd = openProcessDescriptor(pid);
            mPending.readFd = readFd;
            mPending.path = stagedPath;
            readFd = -1;
            // A stop request does not end the bounded wait: the installer is never stopped and the service ends only
            // after it, so its client is answered with its outcome. (The package's own scripts ask for that stop,
            // without waiting for it, when the service installs an update of itself.)
            if (!reapPending(bounded ? mConfig.installerWaitMs : -1, code, false, bounded)) {
                appendLogLine(stopRequested()
                                      ? "stop requested while the installer runs; the service ends once it has ended"
                                      : "installer remains active after bounded wait; broker will reject competing "
                                        "updates");
                return result::InstallAlreadyRunning;
            }
        }
    }
    if (readFd >= 0) ::close(readFd);
    ::unlink(stagedPath.c_str());
    appendLogLine("service update result=" + std::to_string(code));
    return code;
}

uint32_t UpdateService::validateStagedPackage(int readFd, const std::string &digest,
                                              const std::vector<uint8_t> &signature) {
    if (digest.size() != 64) return result::InvalidData;
    std::string actual, error;
    if (!computeFileSha256(readFd, actual, error) || actual != digest) return result::Crc;
    if (stopRequested()) return result::Cancelled;
    const SignatureCheck check = verifySignature(readFd, signature, mConfig.publisherKey);
    if (!check.valid) {
        appendLogLine(check.reason);
        return result::BadSignature;
    }
    // The tools are killed at once on a stop request: the request is then cancelled.
    std::string fields;
    if (runCaptured({"/usr/bin/dpkg-deb", "-f", "/proc/self/fd/3", "Package", "Version"}, fields, ToolTimeoutMs, readFd,
                    mSignals) != 0)
        return stopRequested() ? result::Cancelled : result::ProductVersion;
    const std::string version = field(fields, "Version");
    if (field(fields, "Package") != PackageName || !isVersionText(version)) return result::ProductVersion;
    const std::string installed = installedVersion();
    if (stopRequested()) return result::Cancelled;
    if (!isVersionText(installed) || compareVersions(version, installed) <= 0) return result::ProductVersion;
    return result::Success;
}

std::string UpdateService::installedVersion() const {
    std::vector<std::string> argv{"/usr/bin/dpkg-query"};
    if (mConfig.dpkgRoot != "/") argv.push_back("--admindir=" + mConfig.dpkgRoot + "/var/lib/dpkg");
    argv.insert(argv.end(), {"-W", "-f=${Status}\\n${Version}\\n", PackageName});
    std::string output;
    if (runCaptured(argv, output, ToolTimeoutMs, -1, mSignals) != 0) return {};
    const size_t end = output.find('\n');
    if (end == std::string::npos || output.substr(0, end) != "install ok installed") return {};
    std::string version = output.substr(end + 1);
    while (!version.empty() && (version.back() == '\n' || version.back() == ' '))
        version.pop_back();
    return version;
}

bool UpdateService::isProgramRunning() const {
    DIR *proc = ::opendir("/proc");
    if (!proc) return true;
    const std::string program = mConfig.programPath();
    bool running = false;
    while (dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length < 0) {
            // Gone meanwhile, or a kernel thread. A process whose program cannot be read (another user's, for a
            // service that a test runs as its own user; one that cannot be traced) counts when it bears the
            // program's name.
            if (errno == EACCES) {
                std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
                std::string name;
                if (std::getline(comm, name) && name == ProgramName) {
                    running = true;
                    break;
                }
            }
            continue;
        }
        std::string path(target, size_t(length));
        // A program replaced on disk while it runs.
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        if (path == program) {
            running = true;
            break;
        }
    }
    ::closedir(proc);
    return running;
}

bool UpdateService::reapPending(int waitMs, uint32_t &code, bool stoppable, bool tellsWaiting) {
    if (mPending.pid < 0) {
        code = result::Success;
        return true;
    }
    const long long deadline = monotonicMs() + waitMs;
    int status = 0;
    pid_t reaped = ::waitpid(mPending.pid, &status, WNOHANG);
    while (reaped == 0 && waitMs != 0 && !(stoppable && stopRequested())) {
        const long long left = waitMs < 0 ? -1 : deadline - monotonicMs();
        if (waitMs > 0 && left <= 0) break;
        // The process descriptor becomes readable as the installer ends; without one (a kernel before 5.3) the
        // installer is looked at every 100 ms. A stop request ends a stoppable wait. Whoever asks meanwhile, during a
        // request, is told to wait.
        const int slice = mPending.pidfd >= 0 ? int(left) : int(left < 0 ? 100 : std::min<long long>(left, 100));
        pollfd ready[3] = {{mPending.pidfd, POLLIN, 0},
                           {stoppable ? mSignals : -1, POLLIN, 0},
                           {tellsWaiting ? mListen : -1, POLLIN, 0}};
        ::poll(ready, 3, slice);
        if (ready[2].revents) tellWaitingClients(waitMs > 0 ? deadline : 0);
        reaped = ::waitpid(mPending.pid, &status, WNOHANG);
    }
    if (reaped == 0) {
        code = result::InstallAlreadyRunning;
        return false;
    }
    if (reaped < 0 && errno == EINTR) {
        code = result::InstallFailure;
        return false;
    }
    code = reaped > 0 && WIFEXITED(status) ? uint32_t(WEXITSTATUS(status)) : result::InstallFailure;
    if (mPending.pidfd >= 0) ::close(mPending.pidfd);
    if (mPending.readFd >= 0) ::close(mPending.readFd);
    ::unlink(mPending.path.c_str());
    mPending = Pending();
    return true;
}
