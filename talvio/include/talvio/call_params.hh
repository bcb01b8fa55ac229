#pragma once

#include "talvio/enums.hh"
#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>
#include <utility>

namespace talvio {

/// Parameters of a call: what the application asks for (Core::createCallParams, Call::getParams) or what was
/// negotiated (Call::getCurrentParams, Call::getRemoteParams). Plain stored values.
class CallParams {
public:
    CallParams() = default;
    std::shared_ptr<CallParams> clone() const { return std::make_shared<CallParams>(*this); }

    void enableAudio(bool enable) { mAudio = enable; }
    bool audioEnabled() const { return mAudio; }
    void enableVideo(bool enable) { mVideo = enable; }
    bool videoEnabled() const { return mVideo; }
    void enableMic(bool enable) { mMic = enable; }
    bool micEnabled() const { return mMic; }
    void enableCamera(bool enable) { mCamera = enable; }
    bool cameraEnabled() const { return mCamera; }
    void setAudioDirection(MediaDirection direction) { mAudioDirection = direction; }
    MediaDirection getAudioDirection() const { return mAudioDirection; }
    void setVideoDirection(MediaDirection direction) { mVideoDirection = direction; }
    MediaDirection getVideoDirection() const { return mVideoDirection; }
    void setMediaEncryption(MediaEncryption encryption) { mEncryption = encryption; }
    MediaEncryption getMediaEncryption() const { return mEncryption; }
    void setRecordFile(const std::string &path) { mRecordFile = path; }
    std::string getRecordFile() const { return mRecordFile; }
    bool isRecording() const { return mRecording; }
    void setAccount(const std::shared_ptr<Account> &account) { mAccount = account; }
    std::shared_ptr<Account> getAccount() const { return mAccount; }
    void enableEarlyMediaSending(bool enable) { mEarlyMedia = enable; }
    bool earlyMediaSendingEnabled() const { return mEarlyMedia; }
    void enableLowBandwidth(bool enable) { mLowBandwidth = enable; }
    bool lowBandwidthEnabled() const { return mLowBandwidth; }
    void setSessionName(const std::string &name) { mSessionName = name; }
    std::string getSessionName() const { return mSessionName; }

    /// Adds a header sent with the INVITE. A name or value that would break the message (line breaks, a name
    /// with ':' or white space) is refused.
    void addCustomHeader(const std::string &name, const std::string &value);
    /// Value of the header (case-insensitive name), "" when there is none.
    std::string getCustomHeader(const std::string &name) const;
    const std::list<std::pair<std::string, std::string>> &customHeaders() const { return mHeaders; }

    /// Audio codec in use (current parameters of a call in progress), null otherwise.
    std::shared_ptr<const PayloadType> getUsedAudioPayloadType() const { return mUsedAudio; }
    std::shared_ptr<const PayloadType> getUsedVideoPayloadType() const { return nullptr; }
    void setUsedAudioPayloadType(const std::shared_ptr<const PayloadType> &type) { mUsedAudio = type; }
    void setRecording(bool recording) { mRecording = recording; }

    int getSentFramerate() const { return 0; }
    int getReceivedFramerate() const { return 0; }
    std::string getSentVideoDefinition() const { return {}; }
    std::string getReceivedVideoDefinition() const { return {}; }

private:
    bool mAudio = true;
    bool mVideo = false;
    bool mMic = true;
    bool mCamera = true;
    bool mEarlyMedia = false;
    bool mLowBandwidth = false;
    bool mRecording = false;
    MediaDirection mAudioDirection = MediaDirection::SendRecv;
    MediaDirection mVideoDirection = MediaDirection::SendRecv;
    MediaEncryption mEncryption = MediaEncryption::None;
    std::string mRecordFile;
    std::string mSessionName;
    std::shared_ptr<Account> mAccount;
    std::list<std::pair<std::string, std::string>> mHeaders;
    std::shared_ptr<const PayloadType> mUsedAudio;
};

} // namespace talvio
