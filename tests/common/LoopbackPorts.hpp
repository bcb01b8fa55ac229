#pragma once
// Ports of 127.0.0.1 for the tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

// A port of 127.0.0.1 that was free for sockets of that type (SOCK_STREAM, SOCK_DGRAM) a moment ago and where
// nobody listens now.
inline int unusedPort(int socketType) {
    const int s = ::socket(AF_INET, socketType, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// A TCP port where nobody listens right now.
inline int closedPort() { return unusedPort(SOCK_STREAM); }

} // namespace loopback
