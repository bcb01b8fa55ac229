#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace talvio {

/// SRTP keys agreed in the media path: the suite (its SDES name) and the master key and salt of each direction,
/// base64 as SrtpContext takes them. Wiped when they go.
struct SrtpKeys {
    std::string suite;
    std::string sendKey;
    std::string receiveKey;
    SrtpKeys() = default;
    SrtpKeys(const SrtpKeys &) = default;
    SrtpKeys &operator=(const SrtpKeys &) = default;
    ~SrtpKeys() { wipe(); }
    void wipe();
};

/// The base64 text of key and salt together (what SrtpContext::init takes).
std::string srtpKeyText(const uint8_t *key, size_t keySize, const uint8_t *salt, size_t saltSize);

/// A key agreement that runs in the media path of a stream (ZRTP, DTLS-SRTP): its packets share the stream's
/// sockets with RTP and RTCP, and it hands the stream the SRTP keys it agreed. Every method but those a class says
/// otherwise of runs on the stream's thread.
class KeyExchange {
public:
    enum class Component { Rtp, Rtcp };
    /// Sends a datagram of the exchange on the component's socket, to the peer.
    using Sender = std::function<void(Component, const uint8_t *, size_t)>;
    virtual ~KeyExchange() = default;
    /// Starts the exchange: ssrc is the stream's own, send how its packets go out, wake tells the core's thread that
    /// the exchange's state changed (reports are due).
    virtual void begin(uint32_t ssrc, Sender send, std::function<void()> wake) = 0;
    /// Whether a datagram received on the component belongs to the exchange rather than to RTP or RTCP.
    virtual bool claims(Component component, const uint8_t *data, size_t size) const = 0;
    virtual void receive(Component component, const uint8_t *data, size_t size) = 0;
    /// Retransmissions and time-outs: called at least every 20 ms once begun.
    virtual void poll() = 0;
    /// The keys of a component once agreed: true once for each component, then false.
    virtual bool takeKeys(Component &component, SrtpKeys &keys) = 0;
    /// Whether the stream may send media: the keys are in place and the peer is ready for them.
    virtual bool mediaMaySend() const = 0;
    /// An SRTP packet of the peer authenticated with the agreed keys (the peer has its keys too).
    virtual void srtpReceived() {}
};

} // namespace talvio
