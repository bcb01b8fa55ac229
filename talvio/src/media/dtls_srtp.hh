#pragma once

#include "media/key_exchange.hh"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct evp_pkey_st;
struct x509_st;

namespace talvio {

/// The DTLS certificate of a core (RFC 5763): a P-256 key and a self-signed certificate made when the core first
/// needs them, known to peers by the fingerprint its session descriptions carry.
class DtlsIdentity {
public:
    /// null when no key or certificate could be made.
    static std::shared_ptr<DtlsIdentity> create();
    ~DtlsIdentity();
    DtlsIdentity(const DtlsIdentity &) = delete;
    DtlsIdentity &operator=(const DtlsIdentity &) = delete;
    /// The value of a=fingerprint: "sha-256 AB:CD:...".
    const std::string &fingerprint() const { return mFingerprint; }
    evp_pkey_st *key() const { return mKey; }
    x509_st *certificate() const { return mCertificate; }

private:
    DtlsIdentity() = default;
    evp_pkey_st *mKey = nullptr;
    x509_st *mCertificate = nullptr;
    std::string mFingerprint;
};

/// Whether a=fingerprint's value names a hash this build checks (sha-1, sha-224, sha-256, sha-384, sha-512) and
/// a digest of its length.
bool dtlsFingerprintUsable(const std::string &value);

/// DTLS-SRTP (RFC 5764) on a stream: a DTLS association on the RTP component (and one on the RTCP component when
/// RTCP has a port of its own), whose peer certificate must match the fingerprint of its session description, and
/// whose exported keys protect SRTP and SRTCP.
class DtlsSrtp : public KeyExchange {
public:
    /// client: this side opens the handshake (a=setup:active). peerFingerprint: the peer's a=fingerprint.
    DtlsSrtp(std::shared_ptr<DtlsIdentity> identity, bool client, std::string peerFingerprint, bool rtcpSeparately);
    ~DtlsSrtp() override;

    struct Status {
        enum class State { Handshake, Secure, Failed };
        State state = State::Handshake;
        std::string suite; // the SRTP profile agreed, as its SDES name
        std::string error;
        unsigned version = 0;
    };
    /// Any thread.
    Status status() const;
    bool client() const { return mClient; }
    const std::string &peerFingerprint() const { return mPeerFingerprint; }

    void begin(uint32_t ssrc, Sender send, std::function<void()> wake) override;
    bool claims(Component component, const uint8_t *data, size_t size) const override;
    void receive(Component component, const uint8_t *data, size_t size) override;
    void poll() override;
    bool takeKeys(Component &component, SrtpKeys &keys) override;
    bool mediaMaySend() const override;

    struct Association;

private:
    void step(Association &association);
    void flush(Association &association);
    void finished(Association &association);
    void fail(const std::string &reason);
    void updateStatus(const std::function<void(Status &)> &change);

    std::shared_ptr<DtlsIdentity> mIdentity;
    bool mClient;
    std::string mPeerFingerprint;
    bool mRtcpSeparately;
    void *mContext = nullptr; // SSL_CTX
    std::vector<std::unique_ptr<Association>> mAssociations;
    Sender mSend;
    std::function<void()> mWake;
    bool mBegun = false;
    bool mFailed = false;
    SrtpKeys mRtcpKeysPending; // the keys of RTP, for RTCP when it has no association of its own
    std::chrono::steady_clock::time_point mStarted{};
    mutable std::mutex mStatusMutex;
    Status mStatus;
};

} // namespace talvio
