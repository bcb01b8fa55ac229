#pragma once

#include "talvio/types.hh"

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
    float getSenderLossRate() const { return 0; }
    float getReceiverLossRate() const { return 0; }
    float getJitterBufferSizeMs() const { return 0; }
    /// RTP packets received and sent on the stream.
    unsigned long long getPacketsReceived() const { return mReceived; }
    unsigned long long getPacketsSent() const { return mSent; }
    std::string getZrtpCipherAlgo() const { return {}; }
    std::string getZrtpKeyAgreementAlgo() const { return {}; }
    bool isZrtpKeyAgreementAlgoPostQuantum() const { return false; }
    std::string getZrtpHashAlgo() const { return {}; }
    std::string getZrtpAuthTagAlgo() const { return {}; }
    std::string getZrtpSasAlgo() const { return {}; }

    void setCounts(unsigned long long received, unsigned long long sent) {
        mReceived = received;
        mSent = sent;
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
};

} // namespace talvio
