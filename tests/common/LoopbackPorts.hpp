#pragma once
// Ports of 127.0.0.1 for the tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace loopback {

// The first port of the system's range for ports of its choosing (0 when it cannot be read).
inline int systemRangeStart() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int first = 0;
    return range >> first ? first : 0;
}

// A port of 127.0.0.1 that was free for sockets of that type (SOCK_STREAM, SOCK_DGRAM) a moment ago and where
// nobody listens now. It lies below the system's range for ports of its choosing: the socket any process binds to a
// port of the system's choice, or sends from unbound, meanwhile never takes it before the test's peer binds it.
inline int unusedPort(int socketType) {
    static thread_local std::minstd_rand draw(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    const int systemLow = systemRangeStart();
    for (int attempt = 0; attempt < 51; ++attempt) {
        const int s = ::socket(AF_INET, socketType, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The last attempt, or a system whose range starts low: a port of the system's choice.
        if (attempt < 50 && systemLow > 10001)
            a.sin_port = htons(static_cast<uint16_t>(10000 + draw() % static_cast<unsigned>(systemLow - 10000)));
        socklen_t len = sizeof a;
        const bool bound = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                           ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0;
        ::close(s);
        if (bound) return ntohs(a.sin_port);
    }
    return 0;
}

// A TCP port where nobody listens right now.
inline int closedPort() { return unusedPort(SOCK_STREAM); }

} // namespace loopback
