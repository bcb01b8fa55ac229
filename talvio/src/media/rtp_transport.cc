/*
 * Helpers for IPv4 and IPv6 UDP addresses and sockets, plus the wall clock in NTP form.
 * bindRtpPair builds on bindUdp and portOf to find two neighbouring ports, while the address
 * functions work on sockaddr_storage so that callers need not care about the family. Nothing is
 * kept between calls, and the sockets returned belong to the caller.
 */
#include "media/rtp_transport.hh"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace talvio {

// Compares family, port and address alone, so other bytes in the storage, such as an IPv6 scope,
// make no difference.
bool sameAddress(const sockaddr_storage &a, const sockaddr_storage &b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto &x = reinterpret_cast<const sockaddr_in &>(a);
        const auto &y = reinterpret_cast<const sockaddr_in &>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    const auto &x = reinterpret_cast<const sockaddr_in6 &>(a);
    const auto &y = reinterpret_cast<const sockaddr_in6 &>(b);
    return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
}

socklen_t addressLength(const sockaddr_storage &a) {
    return a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// The family is left open in the hints, so IPv4 and IPv6 text both work. On false, out is left
// untouched.
bool numericAddress(const std::string &ip, int port, sockaddr_storage &out) {
    if (ip.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(ip.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
    // Cleared first because an IPv4 address fills only part of the storage.
    std::memset(&out, 0, sizeof out);
    std::memcpy(&out, found->ai_addr, std::min<size_t>(found->ai_addrlen, sizeof out));
    freeaddrinfo(found);
    return true;
}

// Text that does not parse for the family binds to all interfaces instead of failing.
int bindUdp(int family, const std::string &ip, int port) {
    const int s = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_storage a{};
    if (family == AF_INET6) {
        auto &v6 = reinterpret_cast<sockaddr_in6 &>(a);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET6, ip.c_str(), &v6.sin6_addr) != 1) v6.sin6_addr = in6addr_any;
    } else {
        auto &v4 = reinterpret_cast<sockaddr_in &>(a);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET, ip.c_str(), &v4.sin_addr) != 1) v4.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), addressLength(a)) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

int portOf(int s) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) return 0;
    return a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 &>(a).sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in &>(a).sin_port);
}

// Lets the system choose a port and keeps it only if it is even and the next one is free: 40000
// needs 40001, while 40001 itself is given back. The outputs are set only on success.
bool bindRtpPair(const std::string &localIp, int &rtpSocket, int &rtcpSocket, int &port) {
    const int family = localIp.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int rtp = bindUdp(family, localIp, 0);
        // Failing to get any port ends the search; only an unsuitable one leads to another
        // attempt.
        if (rtp < 0) return false;
        const int found = portOf(rtp);
        if (found % 2 == 0 && found < 65535) {
            const int rtcp = bindUdp(family, localIp, found + 1);
            if (rtcp >= 0) {
                rtpSocket = rtp;
                rtcpSocket = rtcp;
                port = found;
                return true;
            }
        }
        // Another port: the system gives them at random.
        ::close(rtp);
    }
    return false;
}

uint64_t ntpNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    // Moves the epoch from 1970 to 1900.
    const uint64_t seconds = static_cast<uint64_t>(micros / 1000000) + 2208988800ULL;
    // Scales microseconds to units of 1/2^32 second: 500000 becomes 0x80000000. The value before
    // the shift is below 2^20, so it fits in 64 bits.
    const uint64_t fraction = (static_cast<uint64_t>(micros % 1000000) << 32) / 1000000;
    return (seconds << 32) | fraction;
}

} // namespace talvio
