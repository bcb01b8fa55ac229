#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct srtp_ctx_t_;

namespace talvio {

/// The SDES crypto suites (RFC 4568, RFC 6188, RFC 7714) this build offers, in order of preference.
const std::vector<std::string> &srtpSuites();
/// Whether the suite is one of them.
bool srtpSuiteSupported(const std::string &suite);
/// Fresh key and salt for the suite from the system's random source, as the base64 text of an "inline:" key
/// parameter; "" when the suite is unknown or no random bytes could be had.
std::string makeSrtpKey(const std::string &suite);

/// One direction of SRTP and SRTCP (libsrtp2) with one suite and master key.
class SrtpContext {
public:
    SrtpContext() = default;
    ~SrtpContext();
    SrtpContext(const SrtpContext &) = delete;
    SrtpContext &operator=(const SrtpContext &) = delete;

    /// outbound: protects what we send; otherwise unprotects what we receive. key: base64 of key and salt.
    /// false when the suite is not supported or the key does not fit it (nothing is logged of the key).
    bool init(const std::string &suite, const std::string &base64Key, bool outbound);
    bool active() const { return mSession != nullptr; }
    /// In place; size grows by the authentication tag (capacity must leave room for MaxTrailer). false on failure.
    bool protectRtp(uint8_t *packet, size_t &size, size_t capacity);
    bool protectRtcp(uint8_t *packet, size_t &size, size_t capacity);
    /// In place; false for a packet that does not authenticate or is replayed.
    bool unprotectRtp(uint8_t *packet, size_t &size);
    bool unprotectRtcp(uint8_t *packet, size_t &size);

    static constexpr size_t MaxTrailer = 144;
    /// A buffer for one packet of common path MTU (1500 bytes) with the trailer.
    static constexpr size_t PacketCapacity = 1500 + MaxTrailer;

private:
    srtp_ctx_t_ *mSession = nullptr;
};

} // namespace talvio
