#pragma once

#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace talvio {

/// Whether two socket addresses are the same address and port.
bool sameAddress(const sockaddr_storage &a, const sockaddr_storage &b);
socklen_t addressLength(const sockaddr_storage &a);
/// A numeric address and port; false for anything else (names are never looked up on a stream's thread).
bool numericAddress(const std::string &ip, int port, sockaddr_storage &out);
/// A UDP socket bound to the address and port (0: any port); -1 on failure.
int bindUdp(int family, const std::string &ip, int port);
/// The port a socket is bound to (0 when unknown).
int portOf(int socket);
/// RTP on an even port and RTCP on the next one of the address (RFC 3550, section 11). false on failure.
bool bindRtpPair(const std::string &localIp, int &rtpSocket, int &rtcpSocket, int &port);

/// NTP time (RFC 3550, section 4): seconds since 1900 in the high 32 bits, the fraction in the low ones.
uint64_t ntpNow();
/// The middle 32 bits of an NTP time (what reception reports carry).
inline uint32_t ntpMiddle(uint64_t ntp) { return static_cast<uint32_t>(ntp >> 16); }

} // namespace talvio
