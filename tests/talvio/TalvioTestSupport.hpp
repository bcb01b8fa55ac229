#pragma once
// What the SIP core's tests share: iterating cores until something happens, and ports of 127.0.0.1 held for a peer.

#include "common/LoopbackPorts.hpp"
#include "talvio/talvio.hh"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QThread>
#include <arpa/inet.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace talvio_test {

using Cores = std::vector<std::shared_ptr<talvio::Core>>;

/// Iterates the cores (null ones skipped) every 5 ms until done() holds or the time is up; returns done().
inline bool iterateUntil(const Cores &cores, const std::function<bool()> &done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The answer that ended the wait is the one returned: what done() reads may change again at once.
    while (!done()) {
        if (timer.elapsed() >= timeoutMs) return false;
        for (const auto &core : cores)
            if (core) core->iterate();
        QThread::msleep(5);
    }
    return true;
}

/// Iterates the cores until count() has stayed the same for quietMs (timeoutMs at most) and returns it then: what was
/// already on its way when a stream stopped (pictures in the decoder on a busy machine) has come in.
inline int settledCount(const Cores &cores, const std::function<int()> &count, int quietMs = 400,
                        int timeoutMs = 15000) {
    QElapsedTimer timer, quiet;
    timer.start();
    quiet.start();
    int last = count();
    while (quiet.elapsed() < quietMs && timer.elapsed() < timeoutMs) {
        for (const auto &core : cores)
            if (core) core->iterate();
        QThread::msleep(5);
        if (const int now = count(); now != last) {
            last = now;
            quiet.restart();
        }
    }
    return last;
}

/// A request the core sends again after each wait in turn (a back-off), the clock of its waits moved past each one by
/// advance(seconds) (nobody waits minutes): sent() counts what was sent so far (one, the first, before this is called);
/// runFor(done, ms) iterates the core until done() or the time is up. Each time, the request comes neither a second
/// before its wait is over nor later than a moment after it. "" when it does so each time, else what went wrong.
inline QString sentAgainAfterEach(const std::vector<int> &waits, const std::function<size_t()> &sent,
                                  const std::function<bool(const std::function<bool()> &, int)> &runFor,
                                  const std::function<void(int)> &advance) {
    for (size_t i = 0; i < waits.size(); ++i) {
        runFor([] { return false; }, 500); // its answer reached the core
        advance(waits[i] - 2);
        runFor([] { return false; }, 1000);
        if (sent() != i + 1) return QStringLiteral("sent again before %1 s").arg(waits[i]);
        advance(3);
        if (!runFor([&] { return sent() == i + 2; }, 10000))
            return QStringLiteral("not sent again %1 s after answer %2").arg(waits[i] + 1).arg(i + 1);
    }
    return {};
}

/// Points the factory's data folder into the folder and writes there the factory configuration of the test cores
/// (SIP on 127.0.0.1 only, random UDP and TCP ports, no TLS); its path, "" when it cannot be written.
inline QString writeLoopbackFactory(const QString &folder) {
    talvio::Factory::get()->setDataDir((folder + "/data").toStdString());
    QFile factory(folder + "/factory");
    if (!factory.open(QIODevice::WriteOnly) ||
        factory.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n") < 0)
        return {};
    return factory.fileName();
}

/// A UDP socket bound to 127.0.0.1 on a port of the system's choice (given in port); -1 on failure.
inline int loopbackUdpSocket(int &port) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof local;
    if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr *>(&local), &len) != 0) {
        if (sock >= 0) ::close(sock);
        port = 0;
        return -1;
    }
    port = ntohs(local.sin_port);
    return sock;
}

/// Sends the datagram from the socket to the port on 127.0.0.1.
inline void sendToLoopback(int sock, int port, const QByteArray &datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::sendto(sock, datagram.constData(), static_cast<size_t>(datagram.size()), 0, reinterpret_cast<sockaddr *>(&to),
             sizeof to);
}

/// Reads what has reached the socket, without waiting, and keeps in answer the first final SIP answer (status line,
/// headers and body; provisional ones skipped); whether there is one. Polled from a loop that iterates the cores.
inline bool receivedFinalAnswer(int sock, QByteArray &answer) {
    pollfd p{sock, POLLIN, 0};
    while (answer.isEmpty() && ::poll(&p, 1, 0) == 1) {
        char buffer[8192];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        const QByteArray message(buffer, static_cast<int>(n));
        if (message.startsWith("SIP/2.0 ") && message.mid(8, 1) != "1") answer = message;
    }
    return !answer.isEmpty();
}

/// An INVITE over UDP from user `from` at localPort to user `to` at port, both on 127.0.0.1, with the SDP body; the
/// Contact carries contactParams (";isfocus" for a conference's focus). Its Call-ID and tags are random.
inline QByteArray rawInvite(int port, int localPort, const QString &from, const QString &to, const QByteArray &sdp,
                            const QString &contactParams = {}) {
    return QStringLiteral("INVITE sip:%5@127.0.0.1:%1 SIP/2.0\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-raw%3;rport\r\n"
                          "Max-Forwards: 70\r\n"
                          "From: <sip:%6@127.0.0.1:%2>;tag=r%3\r\n"
                          "To: <sip:%5@127.0.0.1:%1>\r\n"
                          "Call-ID: raw-%3@127.0.0.1\r\n"
                          "CSeq: 1 INVITE\r\n"
                          "Contact: <sip:%6@127.0.0.1:%2>%7\r\n"
                          "Content-Type: application/sdp\r\n"
                          "Content-Length: %4\r\n\r\n")
                   .arg(port)
                   .arg(localPort)
                   .arg(QRandomGenerator::global()->generate())
                   .arg(sdp.size())
                   .arg(to, from, contactParams)
                   .toUtf8() +
           sdp;
}

/// A port of 127.0.0.1 free for both UDP and TCP, held (both sockets stay bound) until release(), so that
/// nobody else, another reservation included, takes it before the peer it is meant for binds it. With a count, the
/// ports that follow it are held too (a peer that listens on several ports from the one it is given). A peer that
/// binds its ports a while after the release (a program the test starts) gets ports below the system's range for
/// ports of its choosing (outsideSystemRange): a socket bound meanwhile to a port of the system's choice, by any
/// process, never takes one of them.
class PortReservation {
public:
    explicit PortReservation(int count = 1, bool outsideSystemRange = false) : mCount(count) {
        const int systemLow = outsideSystemRange ? loopback::systemRangeStart() : 0;
        for (int attempt = 0; attempt < 50 && mPort == 0; ++attempt) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (systemLow > 10000 + count)
                a.sin_port = htons(
                        static_cast<uint16_t>(10000 + QRandomGenerator::global()->bounded(systemLow - 10000 - count)));
            socklen_t len = sizeof a;
            // The first port (the system's choice, or the one drawn), then the ones that follow it.
            bool held = hold(a) && ::getsockname(mSockets.front(), reinterpret_cast<sockaddr *>(&a), &len) == 0 &&
                        ::bind(mSockets.back(), reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            const int first = ntohs(a.sin_port);
            for (int next = 1; held && next < count; ++next) {
                a.sin_port = htons(static_cast<uint16_t>(first + next));
                held = first + next <= 65535 && hold(a) &&
                       ::bind(mSockets.back(), reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            }
            if (held)
                mPort = first;
            else
                release();
        }
    }
    ~PortReservation() { release(); }
    PortReservation(const PortReservation &) = delete;
    PortReservation &operator=(const PortReservation &) = delete;

    int port() const { return mPort; }
    /// Holds the ports again while their peer is stopped, until it starts again on them: false when one of them is
    /// still bound (by the stopped peer, or by anybody else since).
    bool holdAgain() {
        release();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int next = 0; next < mCount; ++next) {
            a.sin_port = htons(static_cast<uint16_t>(mPort + next));
            if (!hold(a) || ::bind(mSockets.back(), reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                release();
                return false;
            }
        }
        return true;
    }
    /// Frees the ports for their peer: call right before the peer binds them.
    void release() {
        for (const int socket : mSockets)
            if (socket >= 0) ::close(socket);
        mSockets.clear();
    }

private:
    // Binds a UDP socket to the address and makes the TCP socket for it (the last one).
    bool hold(const sockaddr_in &a) {
        mSockets.push_back(::socket(AF_INET, SOCK_DGRAM, 0));
        const bool bound = ::bind(mSockets.back(), reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
        mSockets.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        return bound;
    }

    std::vector<int> mSockets; // UDP, then TCP, for each port
    int mCount = 1;
    int mPort = 0;
};

// The lines the core logs (each call logs the peer's description when its stream starts).
struct LogCollector : talvio::LoggingServiceListener {
    std::mutex mutex;
    std::vector<std::string> lines;
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &, talvio::LogLevel,
                             const std::string &message) override {
        std::lock_guard lock(mutex);
        lines.push_back(message);
    }
};

// With TALVIO_TEST_LOG set, everything the SIP core logs goes to standard error (for looking into a failure); whether
// it was set.
inline bool logToStandardErrorWhenAsked() {
    struct StandardErrorLog : talvio::LoggingServiceListener {
        void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &domain,
                                 talvio::LogLevel, const std::string &message) override {
            std::fprintf(stderr, "[%s] %s\n", domain.c_str(), message.c_str());
        }
    };
    if (!qEnvironmentVariableIsSet("TALVIO_TEST_LOG")) return false;
    talvio::LoggingService::get()->setLogLevelMask(0x3f);
    talvio::LoggingService::get()->addListener(std::make_shared<StandardErrorLog>());
    return true;
}

// What the SIP core logs (its messages and warnings, whatever levels are set) while the function runs, in order.
inline std::vector<std::string> loggedWhile(const std::function<void()> &run) {
    auto collector = std::make_shared<LogCollector>();
    auto service = talvio::LoggingService::get();
    const unsigned mask = service->getLogLevelMask();
    service->setLogLevelMask(mask | static_cast<unsigned>(talvio::LogLevel::Message) |
                             static_cast<unsigned>(talvio::LogLevel::Warning));
    service->addListener(collector);
    run();
    service->removeListener(collector);
    service->setLogLevelMask(mask);
    std::lock_guard lock(collector->mutex);
    return collector->lines;
}

// Why a stop of the core whose log is the one given waited for an answer until a limit of its own (an un-REGISTER,
// un-SUBSCRIBE or un-PUBLISH given up, the SIP stack's shutdown cut short) or did not shut the stack down; empty when
// it did neither.
inline std::string stopWaited(const std::vector<std::string> &logged) {
    std::string why;
    bool shutDown = false;
    for (const auto &line : logged) {
        if (line == "Core: SIP stack shut down") shutDown = true;
        if (line.find("not answered in time") != std::string::npos ||
            line.find("no answer to the un-REGISTER in time") != std::string::npos ||
            line.find("did not complete in time") != std::string::npos)
            why += line + "\n";
    }
    if (!shutDown) why += "the SIP stack's shutdown is not logged\n";
    return why;
}

} // namespace talvio_test
