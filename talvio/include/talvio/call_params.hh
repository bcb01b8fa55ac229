#pragma once

#include "talvio/conference.hh"
#include "talvio/enums.hh"
#include "talvio/types.hh"
#include "talvio/video.hh"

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
    /// Whether our camera (the call's video source) is sent when video is; off, we only receive video.
    void enableCamera(bool enable) { mCamera = enable; }
    bool cameraEnabled() const { return mCamera; }
    /// Whether the call's video source is a shared screen or window (Call::setVideoSource): it is sent even with
    /// the camera off.
    void enableScreenSharing(bool enable) { mScreenSharing = enable; }
    bool screenSharingEnabled() const { return mScreenSharing; }
    /// What a local conference sends this call's party: every other member in a grid, or the one who speaks.
    void setConferenceVideoLayout(Conference::Layout layout) { mLayout = layout; }
    Conference::Layout getConferenceVideoLayout() const { return mLayout; }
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

    /// Audio and video codecs in use (current parameters of a call in progress), null otherwise.
    std::shared_ptr<const PayloadType> getUsedAudioPayloadType() const { return mUsedAudio; }
    std::shared_ptr<const PayloadType> getUsedVideoPayloadType() const { return mUsedVideo; }
    void setUsedAudioPayloadType(const std::shared_ptr<const PayloadType> &type) { mUsedAudio = type; }
    void setUsedVideoPayloadType(const std::shared_ptr<const PayloadType> &type) { mUsedVideo = type; }
    void setRecording(bool recording) { mRecording = recording; }

    /// Pictures per second sent and received (current parameters of a call with video; 0 otherwise).
    float getSentFramerate() const { return mSentFramerate; }
    float getReceivedFramerate() const { return mReceivedFramerate; }
    /// The size of the pictures sent and received (current parameters of a call with video); null before any.
    std::shared_ptr<const VideoDefinition> getSentVideoDefinition() const { return mSentDefinition; }
    std::shared_ptr<const VideoDefinition> getReceivedVideoDefinition() const { return mReceivedDefinition; }
    void setVideoFigures(float sentFramerate, float receivedFramerate, std::shared_ptr<const VideoDefinition> sent,
                         std::shared_ptr<const VideoDefinition> received) {
        mSentFramerate = sentFramerate;
        mReceivedFramerate = receivedFramerate;
        mSentDefinition = std::move(sent);
        mReceivedDefinition = std::move(received);
    }

private:
    bool mAudio = true;
    bool mVideo = false;
    bool mMic = true;
    bool mCamera = true;
    bool mScreenSharing = false;
    Conference::Layout mLayout = Conference::Layout::ActiveSpeaker;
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
    std::shared_ptr<const PayloadType> mUsedVideo;
    float mSentFramerate = 0, mReceivedFramerate = 0;
    std::shared_ptr<const VideoDefinition> mSentDefinition, mReceivedDefinition;
};

} // namespace talvio
