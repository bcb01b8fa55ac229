#pragma once

#include "media/key_exchange.hh"
#include "media/zrtp_cache.hh"
#include "media/zrtp_crypto.hh"
#include "media/zrtp_packet.hh"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace talvio {

/// What an endpoint offers, each kind in its order of preference.
struct ZrtpChoices {
    std::vector<ZrtpHash> hashes{ZrtpHash::S256, ZrtpHash::S384};
    std::vector<ZrtpCipher> ciphers{ZrtpCipher::Aes1, ZrtpCipher::Aes3};
    std::vector<ZrtpAuthTag> authTags{ZrtpAuthTag::Hs80, ZrtpAuthTag::Hs32};
    std::vector<ZrtpKeyAgreement> keyAgreements{ZrtpKeyAgreement::X255, ZrtpKeyAgreement::Ec25, ZrtpKeyAgreement::Dh3k};
    std::vector<ZrtpSasType> sasTypes{ZrtpSasType::B32, ZrtpSasType::B256};
};

/// Where a ZRTP exchange stands, as the core's thread reads it.
struct ZrtpStatus {
    enum class State {
        Discovery,    // Hellos
        KeyAgreement, // Commit, DHPart, Confirm
        Secure,       // keys agreed and confirmed both ways
        Failed,       // an error (sent or received), a check that failed, a time-out during the key agreement
        NoPeer        // the peer never answered our Hello
    };
    State state = State::Discovery;
    bool initiator = false;
    std::string sas;                        // the whole short authentication string
    std::string localToken;                 // the half we read out
    std::string remoteToken;                // the half the peer reads out
    std::vector<std::string> remoteChoices; // the peer's half and three decoys, in random order
    bool verified = false;                  // both sides' caches say the string was verified, and no cache mismatch
    bool mismatch = false;                  // we had a retained secret with the peer that it does not have
    std::string hash, cipher, authTag, keyAgreement, sasType; // display names of what was agreed
    std::string error;                                        // why it failed
    unsigned goClearRefused = 0;                              // GoClear requests of the peer refused
    unsigned version = 0;                                     // grows at every change
};

/// One ZRTP exchange (RFC 6189, Diffie-Hellman mode) on the RTP port of a stream: Hello and HelloACK, Commit,
/// DHPart1 and DHPart2, Confirm1 and Confirm2, Conf2ACK; Error, and GoClear refused. The SRTP keys it derives go to
/// the stream; the short authentication string, the algorithms and the cache's verdict go to the call.
/// Multistream and preshared modes are not offered; a Commit of either is answered with an Error.
class ZrtpExchange : public KeyExchange {
public:
    /// commitFirst: this side sends its Commit as soon as the Hellos are exchanged (the caller); the other side
    /// commits only when no Commit came a moment later.
    ZrtpExchange(std::shared_ptr<ZrtpCache> cache, ZrtpChoices settings, bool commitFirst);
    ~ZrtpExchange() override;

    /// a=zrtp-hash of our Hello: "1.10 <hex of its SHA-256>". Any thread.
    std::string helloHash() const;
    /// The peer's a=zrtp-hash: its Hello must match it. Before begin.
    void setPeerHelloHash(const std::string &value);
    /// Any thread.
    ZrtpStatus status() const;
    /// The user compared the short authentication string with the peer's (any thread): kept in the cache.
    void setSasVerified(bool verified);
    /// The peer's ZID once the keys are confirmed, else empty. Any thread.
    Bytes peerZid() const;

    void begin(uint32_t ssrc, Sender send, std::function<void()> wake) override;
    bool claims(Component component, const uint8_t *data, size_t size) const override;
    void receive(Component component, const uint8_t *data, size_t size) override;
    void poll() override;
    bool takeKeys(Component &component, SrtpKeys &keys) override;
    bool mediaMaySend() const override;
    void srtpReceived() override;

    /// Protocol time-outs, shorter in the tests.
    struct Timing {
        std::chrono::milliseconds helloFirst{50}, helloMax{200}, helloGiveUp{6000};
        std::chrono::milliseconds t2First{150}, t2Max{1200};
        int t2Retries = 10;
        std::chrono::milliseconds commitDelay{300}; // the callee's wait before it commits itself
        std::chrono::milliseconds overall{20000};
    };
    void setTiming(const Timing &timing) { mTiming = timing; }

    /// For the known-answer tests: the SAS value and the keys this side derived (empty before).
    uint32_t sasValueForTest() const { return mSasValue; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase {
        Discovery,
        CommitSent,   // initiator: Commit out, waits for DHPart1
        DhPart2Sent,  // initiator: waits for Confirm1
        Confirm2Sent, // initiator: waits for Conf2ACK
        DhPart1Sent,  // responder: waits for DHPart2
        Confirm1Sent, // responder: waits for Confirm2
        Secure,
        Failed
    };

    void sendMessage(const Bytes &message);
    void handle(const ZrtpPacket &packet);
    void onHello(const ZrtpPacket &packet);
    void onCommit(const Bytes &message);
    void onDhPart1(const Bytes &message);
    void onDhPart2(const Bytes &message);
    void onConfirm1(const Bytes &message);
    void onConfirm2(const Bytes &message);
    void maybeCommit(Clock::time_point now);
    bool prepareInitiator();
    bool chooseAlgorithms();
    bool deriveKeys(const SecretBytes &dhResult);
    void rsIds(bool forInitiator, Bytes &rs1Id, Bytes &rs2Id) const;
    void matchSecrets(const ZrtpDhPart &peer);
    Bytes buildConfirm(bool confirm1);
    bool openConfirm(const Bytes &message, bool fromInitiator, ZrtpConfirmContent &content);
    void becomeSecure();
    void fail(const std::string &reason, uint32_t errorCode);
    void startTimer(const Bytes &message, Clock::time_point now);
    void updateStatus(const std::function<void(ZrtpStatus &)> &change);

    std::shared_ptr<ZrtpCache> mCache;
    ZrtpChoices mSettings;
    bool mCommitFirst;
    Timing mTiming;
    Sender mSend;
    std::function<void()> mWake;
    uint32_t mSsrc = 0;
    uint16_t mSequence = 0;
    bool mBegun = false;
    Phase mPhase = Phase::Discovery;
    Clock::time_point mStarted{};

    // Our hash chain and Hello.
    SecretBytes mH0;
    Bytes mH1, mH2, mH3;
    Bytes mZid;
    Bytes mHello;
    std::string mPeerHelloHash;

    // The peer.
    Bytes mPeerHello;
    ZrtpHello mPeerHelloFields;
    bool mHelloAcked = false;        // the peer has our Hello (HelloACK, or a message that follows it)
    Clock::time_point mHellosDone{}; // when both Hellos were known
    Clock::time_point mNextHello{};
    std::chrono::milliseconds mHelloInterval{};

    // The key agreement.
    bool mInitiator = false;
    ZrtpHash mHash = ZrtpHash::S256;
    ZrtpCipher mCipher = ZrtpCipher::Aes1;
    ZrtpAuthTag mAuthTag = ZrtpAuthTag::Hs80;
    ZrtpKeyAgreement mKeyAgreement = ZrtpKeyAgreement::X255;
    ZrtpSasType mSasType = ZrtpSasType::B32;
    std::unique_ptr<ZrtpKeyPair> mKeys;
    Bytes mCommit, mDhPart1, mDhPart2; // the messages as sent or received
    ZrtpCommit mCommitFields;
    ZrtpDhPart mPeerDhPart;
    bool mHaveCacheEntry = false;
    ZrtpCacheEntry mCacheEntry;
    SecretBytes mS1;
    bool mMismatch = false;
    SecretBytes mS0;
    Bytes mContext; // ZIDi || ZIDr || total_hash
    SecretBytes mSrtpKeyI, mSrtpSaltI, mSrtpKeyR, mSrtpSaltR, mMacKeyI, mMacKeyR, mZrtpKeyI, mZrtpKeyR;
    SecretBytes mNewRs1;
    uint32_t mSasValue = 0;
    bool mPeerVerified = false;
    uint32_t mPeerCacheExpiration = 0xFFFFFFFF;

    // What goes to the stream.
    bool mRtpKeysReady = false, mRtcpKeysReady = false;
    bool mMediaMaySend = false;

    // Retransmission of the initiator's last message.
    Bytes mLastSent;
    Clock::time_point mNextRetransmit{};
    std::chrono::milliseconds mRetransmitInterval{};
    int mRetransmits = 0;
    Bytes mLastAnswer; // the responder's last message, sent again when the initiator's comes again
    Bytes mLastAnswered;

    mutable std::mutex mStatusMutex;
    ZrtpStatus mStatus;
    Bytes mVerifiedPeerZid; // the peer's ZID once secure (guarded by mStatusMutex)
    /// After a cache mismatch: the secrets to keep once the string is verified (guarded by mStatusMutex).
    std::optional<ZrtpCacheEntry> mPendingEntry;
};

} // namespace talvio
