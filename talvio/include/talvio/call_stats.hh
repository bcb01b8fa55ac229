#pragma once

#include "talvio/types.hh"

#include <algorithm>
#include <string>

namespace talvio {

/// Statistics of one stream of a call.
class CallStats {
public:
    enum class Type { Audio = 0, Video = 1, Text = 2 };
    explicit CallStats(Type type = Type::Audio) : mType(type) {}

    Type getType() const { return mType; }
    float getDownloadBandwidth() const { return mDownload; }
    float getUploadBandwidth() const { return mUpload; }
    /// Percent of our packets lost on the way to the peer (from its RTCP receiver reports).
    float getSenderLossRate() const { return mSenderLoss; }
    /// Percent of the peer's packets lost on the way to us.
    float getReceiverLossRate() const { return mReceiverLoss; }
    /// The delay the jitter buffer holds.
    float getJitterBufferSizeMs() const { return mJitterBuffer; }
    /// Interarrival jitter of what we receive and of what we send (as the peer reports it), in ms.
    float getReceiverInterarrivalJitter() const { return mReceiverJitter; }
    float getSenderInterarrivalJitter() const { return mSenderJitter; }
    /// Round trip time from the RTCP reports in seconds; -1 until one came back.
    float getRoundTripDelay() const { return mRoundTrip < 0 ? -1.0f : mRoundTrip / 1000.0f; }
    /// Packets of the peer never received, and those received too late to be played.
    long long getCumulativePacketsLost() const { return mLost; }
    unsigned long long getLatePacketsCumulativeNumber() const { return mLate; }
    /// Milliseconds of the microphone's sound never sent: it came faster than the call sends (a burst of the device
    /// beyond what the call keeps waiting, or delay it found not needed).
    unsigned long long getCapturedSoundDroppedMs() const { return mCaptureDropped; }
    /// The codec in use ("" before the media runs).
    std::string getCodec() const { return mCodec; }
    /// Estimated listening quality from 1 (bad) to 5 (excellent): the ITU-T G.107 rating of the loss, jitter
    /// buffer and one-way delay, as a mean opinion score.
    float getQuality() const;
    /// RTP packets received and sent on the stream.
    unsigned long long getPacketsReceived() const { return mReceived; }
    unsigned long long getPacketsSent() const { return mSent; }
    /// What the ZRTP exchange of the stream agreed ("" without ZRTP, or before its keys are agreed): the cipher
    /// ("AES-128", "AES-256"), the key agreement ("DH-3072", "ECDH P-256", "X25519"), the hash ("SHA-256",
    /// "SHA-384"), the SRTP authentication tag ("HMAC-SHA1-80", "HMAC-SHA1-32") and the rendering of the short
    /// authentication string ("Base32", "PGP word list").
    std::string getZrtpCipherAlgo() const { return mZrtpCipher; }
    std::string getZrtpKeyAgreementAlgo() const { return mZrtpKeyAgreement; }
    /// No library of this platform has a post-quantum key agreement: never offered, always false.
    bool isZrtpKeyAgreementAlgoPostQuantum() const { return false; }
    std::string getZrtpHashAlgo() const { return mZrtpHash; }
    std::string getZrtpAuthTagAlgo() const { return mZrtpAuthTag; }
    std::string getZrtpSasAlgo() const { return mZrtpSas; }

    void setCounts(unsigned long long received, unsigned long long sent) {
        mReceived = received;
        mSent = sent;
    }
    void setReception(float receiverLoss, float senderLoss, float receiverJitter, float senderJitter, float roundTripMs,
                      float jitterBufferMs, long long lost, unsigned long long late) {
        mReceiverLoss = receiverLoss;
        mSenderLoss = senderLoss;
        mReceiverJitter = receiverJitter;
        mSenderJitter = senderJitter;
        mRoundTrip = roundTripMs;
        mJitterBuffer = jitterBufferMs;
        mLost = lost;
        mLate = late;
    }
    void setCaptureDropped(unsigned long long ms) { mCaptureDropped = ms; }
    void setCodec(const std::string &codec) { mCodec = codec; }
    void setZrtpAlgorithms(const std::string &cipher, const std::string &keyAgreement, const std::string &hash,
                           const std::string &authTag, const std::string &sas) {
        mZrtpCipher = cipher;
        mZrtpKeyAgreement = keyAgreement;
        mZrtpHash = hash;
        mZrtpAuthTag = authTag;
        mZrtpSas = sas;
    }
    void setBandwidths(float download, float upload) {
        mDownload = download;
        mUpload = upload;
    }

private:
    Type mType;
    unsigned long long mReceived = 0;
    unsigned long long mSent = 0;
    float mDownload = 0;
    float mUpload = 0;
    float mReceiverLoss = 0, mSenderLoss = 0, mReceiverJitter = 0, mSenderJitter = 0;
    float mRoundTrip = -1, mJitterBuffer = 0;
    long long mLost = 0;
    unsigned long long mLate = 0;
    unsigned long long mCaptureDropped = 0;
    std::string mCodec;
    std::string mZrtpCipher, mZrtpKeyAgreement, mZrtpHash, mZrtpAuthTag, mZrtpSas;
};

inline float CallStats::getQuality() const {
    // ITU-T G.107 (simplified): delay and loss impairments off the default rating, then the mean opinion score.
    const float oneWay = (mRoundTrip > 0 ? mRoundTrip / 2 : 0) + mJitterBuffer + 20;
    float delay = 0.024f * oneWay;
    if (oneWay > 177.3f) delay += 0.11f * (oneWay - 177.3f);
    const float loss = std::max(mReceiverLoss, mSenderLoss);
    const float equipment = 95.0f * loss / (loss + 10.0f); // robust codec with concealment
    const float r = std::clamp(93.2f - delay - equipment, 0.0f, 100.0f);
    const float mos = 1.0f + 0.035f * r + 7e-6f * r * (r - 60.0f) * (100.0f - r);
    return std::clamp(mos, 1.0f, 5.0f);
}

} // namespace talvio
