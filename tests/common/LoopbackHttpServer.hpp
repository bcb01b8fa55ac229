#pragma once
// Plain HTTP on 127.0.0.1 for the tests: a listening socket whose connections are each served on a thread of their
// own, and the reading and writing of one HTTP/1.x exchange over such a connection.

#include "common/LoopbackPorts.hpp"

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace loopback {

// Listens on a random port of 127.0.0.1 from construction (port() 0 when it cannot) and, once start() is called,
// hands each accepted connection to the handler on its own thread; the handler closes it. stop() (also run by the
// destructor) ends the accepting and joins every connection's thread: an owner whose handler uses the owner's
// members calls it in its own destructor, before those members go.
class TcpServer {
public:
    using Handler = std::function<void(int connection)>;

    explicit TcpServer(int backlog = 8) {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(mSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(mSocket, backlog) != 0) return;
        ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&a), &len);
        mPort = ntohs(a.sin_port);
    }
    ~TcpServer() {
        stop();
        ::close(mSocket);
    }
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    void start(Handler handler) {
        if (mPort == 0 || mThread.joinable()) return;
        mHandler = std::move(handler);
        mThread = std::thread([this] { loop(); });
    }
    void stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        for (auto &t : mConnections)
            if (t.joinable()) t.join();
        mConnections.clear();
    }
    // True once stop() is called: handlers that hold a connection open wait for this.
    bool stopping() const { return mStop; }
    int port() const { return mPort; }

private:
    void loop() {
        while (!mStop) {
            pollfd p{mSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(mSocket, nullptr, nullptr);
            if (c >= 0) mConnections.emplace_back([this, c] { mHandler(c); });
        }
    }

    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    Handler mHandler;
    std::thread mThread;
    std::vector<std::thread> mConnections;
};

// One request as it was read: the raw bytes, the request line's method and path, the header block (without the blank
// line) and the body.
struct HttpRequest {
    QByteArray raw, method, path, head, body;

    // The value of the first header of that name (any case), trimmed; empty when there is none.
    QByteArray header(const QByteArray &name) const {
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// Reads one request from the connection: the header block, then as many body bytes as its Content-Length says
// ("Expect: 100-continue" is answered first). Stops early when the peer closes or stays silent for timeoutMs.
inline HttpRequest readHttpRequest(int connection, int timeoutMs = 3000) {
    HttpRequest r;
    char buffer[8192];
    auto receive = [&] {
        pollfd p{connection, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        r.raw.append(buffer, int(n));
        return true;
    };
    while (!r.raw.contains("\r\n\r\n"))
        if (!receive()) break;
    const int end = r.raw.indexOf("\r\n\r\n");
    r.head = end >= 0 ? r.raw.left(end) : r.raw;
    const QList<QByteArray> first = r.head.left(r.head.indexOf("\r\n")).split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    if (end < 0) return r;
    if (r.header("Expect").toLower() == "100-continue")
        ::send(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
    const qsizetype need = end + 4 + r.header("Content-Length").toLongLong();
    while (r.raw.size() < need)
        if (!receive()) break;
    r.body = r.raw.mid(end + 4);
    return r;
}

// Sends a whole answer and closes the connection. status is the status line's rest ("200 OK"); extraHeaders are
// full header lines, each ending in CRLF.
inline void sendHttpResponse(int connection, const QByteArray &version, const QByteArray &status,
                             const QByteArray &extraHeaders, const QByteArray &contentType, const QByteArray &body) {
    const QByteArray response = version + " " + status + "\r\n" + extraHeaders + "Content-Type: " + contentType +
                                "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    ::send(connection, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
    ::close(connection);
}

} // namespace loopback
