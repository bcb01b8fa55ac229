// Local conferences: calls of this core mixed on this machine, the local user in or out.
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/conference_mixer.hh"
#include "media/video_mixer.hh"
#include "media/video_session.hh"
#include "talvio/address.hh"
#include "talvio/call_params.hh"
#include "talvio/conference_params.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

namespace talvio {

namespace {

// The host's own pictures (its camera) in the layouts while the host takes part.
class HostPictures : public VideoConsumer {
public:
    explicit HostPictures(std::weak_ptr<VideoMixer> mixer) : mMixer(std::move(mixer)) {}
    void onFrame(const std::shared_ptr<const VideoFrame> &frame) override {
        if (auto mixer = mMixer.lock()) mixer->setInput(VideoMixer::Host, frame);
    }

private:
    std::weak_ptr<VideoMixer> mMixer;
};

VideoMixer::Layout mixerLayout(Conference::Layout layout) {
    return layout == Conference::Layout::Grid ? VideoMixer::Layout::Grid : VideoMixer::Layout::ActiveSpeaker;
}

// Below this mean square (about -40 dBFS) over the last second a member is not speaking.
constexpr double SpeakingLevel = 107000;
constexpr int SpeakerCheckMs = 300;

class LocalConference : public Conference, public std::enable_shared_from_this<LocalConference> {
public:
    LocalConference(Core::Private &d, const std::shared_ptr<Core> &core, std::shared_ptr<const Address> me,
                    const ConferenceParams &params)
        : mCd(&d), mCore(core), mMe(std::make_shared<Participant>(me, true, std::time(nullptr))),
          mAddress(std::move(me)), mParams(params.clone()), mMixer(ConferenceMixer::create()),
          mVideoMixer(std::make_shared<VideoMixer>()), mHostPictures(std::make_shared<HostPictures>(mVideoMixer)) {}
    ~LocalConference() override {
        stopRecording();
        leaveVideo();
    }

    State getState() const override { return mState; }
    std::shared_ptr<Participant> getMe() const override { return mMe; }
    std::list<std::shared_ptr<Participant>> getParticipantList() const override {
        std::list<std::shared_ptr<Participant>> out;
        for (const auto &member : mMembers)
            out.push_back(member.participant);
        return out;
    }
    std::list<std::shared_ptr<ParticipantDevice>> getParticipantDeviceList() const override {
        std::list<std::shared_ptr<ParticipantDevice>> out;
        for (const auto &member : mMembers)
            out.push_back(member.device);
        return out;
    }
    // The member whose call brought the most sound into the mix over the last second, when any spoke. The speaker
    // last reported keeps the floor while it speaks unless another is twice as loud, so two voices alike do not flap.
    std::shared_ptr<ParticipantDevice> getActiveSpeakerParticipantDevice() const override {
        std::shared_ptr<ParticipantDevice> loudest;
        double loudestLevel = SpeakingLevel, currentLevel = 0;
        for (const auto &member : mMembers) {
            const double level = levelOf(member);
            if (member.device == mSpeaker) currentLevel = level;
            if (level >= loudestLevel) {
                loudestLevel = level;
                loudest = member.device;
            }
        }
        if (loudest && mSpeaker && currentLevel >= SpeakingLevel && loudestLevel < 2 * currentLevel) return mSpeaker;
        return loudest;
    }
    // Called as the core iterates: reports a new active speaker, at most every SpeakerCheckMs.
    void watchSpeaker() {
        const auto now = std::chrono::steady_clock::now();
        if (now - mSpeakerChecked < std::chrono::milliseconds(SpeakerCheckMs)) return;
        mSpeakerChecked = now;
        auto speaker = getActiveSpeakerParticipantDevice();
        refreshLayouts();
        refreshDevices(speaker);
        if (speaker == mSpeaker) return;
        mSpeaker = speaker;
        int speakerId = 0;
        for (const auto &member : mMembers)
            if (member.device == speaker) speakerId = member.videoId;
        mVideoMixer->setActiveSpeaker(speakerId);
        auto self = shared_from_this();
        tell([self, speaker](ConferenceListener &l) { l.onActiveSpeakerParticipantDevice(self, speaker); });
    }
    int setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) override {
        auto it = std::find_if(mMembers.begin(), mMembers.end(),
                               [&](const Member &m) { return participant && m.participant == participant; });
        if (it == mMembers.end()) return -1;
        if (participant->isAdmin() == admin) return 0;
        participant->setAdmin(admin);
        auto self = shared_from_this();
        tell([self, participant](ConferenceListener &l) { l.onParticipantAdminStatusChanged(self, participant); });
        return 0;
    }
    std::string getSubject() const override { return mParams->getSubject(); }
    std::shared_ptr<const Address> getConferenceAddress() const override { return mAddress; }
    // The parameters asked for, with the security the calls really have: the sound is mixed here, so never end to
    // end; point to point while every member's call is encrypted, none otherwise.
    std::shared_ptr<const ConferenceParams> getCurrentParams() const override {
        auto params = mParams->clone();
        bool encrypted = !mMembers.empty();
        for (const auto &member : mMembers) {
            auto call = member.call.lock();
            if (!call || call->priv()->currentEncryption() == MediaEncryption::None) encrypted = false;
        }
        params->setSecurityLevel(encrypted ? SecurityLevel::PointToPoint : SecurityLevel::None);
        return params;
    }
    // The whole conference is recorded from a member of the mixer that says nothing: it hears everyone, the local user
    // included.
    bool isRecording() const override { return mRecorder != nullptr; }
    void setRecordFile(const std::string &path) override { mRecordFile = path; }
    std::string getRecordFile() const override { return mRecordFile; }
    int startRecording() override {
        if (mState != State::Created || mRecorder || mRecordFile.empty()) {
            log::warning("Conference: recording needs a record file and a running conference, not recording yet");
            return -1;
        }
        const std::string card = mMixer->addMember();
        auto recorder = createCardRecorder(card, nullptr);
        if (recorder->open(mRecordFile) != 0 || recorder->start() != 0) {
            log::warning("Conference: the recording file cannot be written: " + mRecordFile);
            recorder->close();
            mMixer->removeMember(card);
            return -1;
        }
        mRecorder = recorder;
        mRecordCard = card;
        return 0;
    }
    int stopRecording() override {
        if (!mRecorder) return -1;
        mRecorder->close();
        mRecorder.reset();
        mMixer->removeMember(mRecordCard);
        mRecordCard.clear();
        return 0;
    }
    // The local user's sound devices: the conference's own once set, else the core's current ones.
    std::shared_ptr<AudioDevice> getInputAudioDevice() const override {
        if (mInputDevice) return mInputDevice;
        auto core = mCore.lock();
        return core ? (core->getInputAudioDevice() ? core->getInputAudioDevice() : core->getDefaultInputAudioDevice())
                    : nullptr;
    }
    std::shared_ptr<AudioDevice> getOutputAudioDevice() const override {
        if (mOutputDevice) return mOutputDevice;
        auto core = mCore.lock();
        return core ? (core->getOutputAudioDevice() ? core->getOutputAudioDevice()
                                                    : core->getDefaultOutputAudioDevice())
                    : nullptr;
    }
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) override { moveSound(device, true); }
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) override { moveSound(device, false); }

    int addParticipant(const std::shared_ptr<Call> &call) override {
        if (!call || mState != State::Created) return -1;
        auto *p = call->priv();
        if (!p->connected || callEnded(p->state) || p->conference || p->cd != mCd) {
            log::warning("Conference: only a connected call of this core outside any conference can join");
            return -1;
        }
        p->conferenceCard = mMixer->addMember();
        p->conference = shared_from_this();
        p->log->setWasConference(true);
        // Its stream now says what the call's party hears from the others, and plays into the mix.
        p->applyDevices();
        if (p->state == Call::State::Paused) call->resume();
        auto participant = std::make_shared<Participant>(call->getRemoteAddress(), false, std::time(nullptr));
        auto device = std::make_shared<ParticipantDevice>(call->getRemoteAddress(), ParticipantDevice::State::Present);
        device->setCall(call);
        device->setTimeOfJoining(std::time(nullptr));
        device->setStreamCapability(StreamType::Video, sentVideo(call));
        // Its video: what it sends goes into the others' layouts, and it is sent its own layout of them.
        std::shared_ptr<PushVideoSource> layout;
        const int videoId = mVideoMixer->addMember(layout);
        mVideoMixer->setLayout(videoId, mixerLayout(p->params->getConferenceVideoLayout()));
        std::weak_ptr<VideoMixer> mixer = mVideoMixer; // the tap may run once more after the member left
        p->videoTap = [mixer, videoId](const std::shared_ptr<const VideoFrame> &frame) {
            if (auto held = mixer.lock()) held->setInput(videoId, frame);
        };
        if (p->video) p->video->setFrameTap(p->videoTap);
        p->conferenceVideo = layout;
        p->applyVideoSource();
        mMembers.push_back({call, participant, device, videoId});
        log::message("Conference: " + call->getRemoteAddress()->asStringUriOnly() + " joins");
        auto self = shared_from_this();
        tell([self, participant](ConferenceListener &l) { l.onParticipantAdded(self, participant); });
        tell([self, device](ConferenceListener &l) { l.onParticipantDeviceAdded(self, device); });
        // The local user takes part from the first member on (merged calls, a group call's first answer), unless
        // the parameters leave the local user out; leave() takes the user out.
        if (mMembers.size() == 1 && mParams->localParticipantEnabled() && !mMixer->localIn() && !mUserLeft &&
            enter() != 0)
            log::warning("Conference: the local user could not join the mix");
        return 0;
    }

    int removeParticipant(const std::shared_ptr<Call> &call) override {
        auto self = shared_from_this(); // the call may hold the last reference
        auto it =
                std::find_if(mMembers.begin(), mMembers.end(), [&](const Member &m) { return m.call.lock() == call; });
        if (!call || it == mMembers.end()) return -1;
        auto participant = it->participant;
        auto device = it->device;
        const int videoId = it->videoId;
        device->setState(ParticipantDevice::State::Left);
        device->setIsSpeaking(false);
        tellDevice(device, [device](ParticipantDeviceListener &l) {
            l.onStateChanged(device, ParticipantDevice::State::Left);
        });
        mMembers.erase(it);
        auto *p = call->priv();
        mMixer->removeMember(p->conferenceCard);
        p->conferenceCard.clear();
        p->conference.reset();
        p->applyDevices(); // back on the call's own devices
        mVideoMixer->removeMember(videoId);
        p->videoTap = nullptr;
        if (p->video) p->video->setFrameTap(nullptr);
        p->conferenceVideo.reset();
        p->applyVideoSource(); // back on the call's own video
        tell([self, device](ConferenceListener &l) { l.onParticipantDeviceRemoved(self, device); });
        if (device == mSpeaker) {
            mSpeaker.reset(); // the next check may give the floor to another
            tell([self](ConferenceListener &l) { l.onActiveSpeakerParticipantDevice(self, nullptr); });
        }
        tell([self, participant](ConferenceListener &l) { l.onParticipantRemoved(self, participant); });
        // Nobody left to talk to: the conference is over, and the local user's microphone and speaker close with it,
        // however long the application keeps the conference. While a party invited may still answer, it waits for
        // them without the local user's devices.
        if (mMembers.empty() && mState == State::Created) {
            if (!invitationsPending()) {
                log::message("Conference: its last member left; it ends");
                terminate();
            } else if (mMixer->localIn()) {
                log::message("Conference: its last member left; the local user is out until an invited party joins");
                leaveMix();
            }
        }
        return 0;
    }
    // An invitation ended unanswered: a conference with nobody in it and nobody else invited is over.
    void invitationEnded() {
        if (mState == State::Created && mMembers.empty() && !invitationsPending()) {
            log::message("Conference: nobody is in it and nobody invited is left to answer; it ends");
            terminate();
        }
    }

    // A member is taken out by ending its call (as a focus does); its call leaves the conference as it ends.
    int removeParticipant(const std::shared_ptr<Participant> &participant) override {
        auto it = std::find_if(mMembers.begin(), mMembers.end(),
                               [&](const Member &m) { return participant && m.participant == participant; });
        auto call = it == mMembers.end() ? nullptr : it->call.lock();
        if (!call) return -1;
        return call->terminate();
    }
    // This core calls the address with its default parameters; the call joins once its streams run.
    int addParticipant(const std::shared_ptr<const Address> &address) override {
        auto core = mCore.lock();
        if (!core || !address) return -1;
        return inviteParticipants({address->clone()}, core->createCallParams(nullptr));
    }
    // Calls each address; every call that gets through joins the conference once its streams run. The calls leave
    // at the pace of the core's group calls (the first ones at once, the others as the window of its requests has room,
    // ahead of its bulk requests): a conference of many participants through a proxy that challenges each INVITE sends
    // no burst that the proxy's anti-flood takes for an attack.
    int inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                           const std::shared_ptr<const CallParams> &params) override {
        auto core = mCore.lock();
        if (!core || mState != State::Created) return -1;
        const auto callParams = params ? params : core->createCallParams(nullptr);
        std::list<std::shared_ptr<Address>> called;
        for (const auto &address : addresses)
            if (address) called.push_back(address);
        if (called.empty()) return -1;
        // A call waiting for its turn holds the conference, as a call placed does: the application keeps no hold of
        // it, and the calls placed at once may end before the others leave.
        auto self = shared_from_this();
        mQueuedInvitations += int(called.size());
        const int placedBefore = mPlaced;
        mInviting = true;
        int atOnce = 0;
        for (const auto &address : called) {
            if (atOnce < RequestPacing::CallsAtOnce) {
                // The first ones leave at once, as a call the user places; they count as the queue's calls.
                ++atOnce;
                --mQueuedInvitations;
                if (invite(address, callParams))
                    for (int i = 1; i < RequestPacing::CallCost; ++i)
                        mCd->pacing.sent();
                continue;
            }
            mCd->pacing.queueCall([self, address, callParams] {
                --self->mQueuedInvitations;
                if (self->invite(address, callParams)) return true;
                if (!self->mInviting) self->invitationEnded(); // the last one invited could not be called
                return false;
            });
        }
        mInviting = false;
        // None could be called, and none waits: the request failed, told as before the pace.
        return mPlaced > placedBefore || mQueuedInvitations > 0 ? 0 : -1;
    }
    int enter() override {
        auto core = mCore.lock();
        if (!core || mState != State::Created) return -1;
        if (!mMixer->enterLocal(captureCard(*core), playbackCard(*core), core->echoCancellationEnabled(),
                                core->getEchoCancellationCalibration())) {
            log::warning("Conference: the sound devices cannot be opened; the local user stays out");
            return -1;
        }
        mUserLeft = false;
        enterVideo();
        tellLocalUser();
        return 0;
    }
    int leave() override {
        if (!mMixer->localIn()) return -1;
        mUserLeft = true;
        leaveMix();
        return 0;
    }
    bool isIn() const override { return mMixer->localIn(); }
    void setMicrophoneMuted(bool muted) override { mMixer->setLocalMuted(muted); }
    bool getMicrophoneMuted() const override { return mMixer->localMuted(); }

    int terminate() override {
        if (mState != State::Created) return -1;
        auto self = shared_from_this(); // the invitations may hold the last reference
        setState(State::TerminationPending);
        stopRecording();
        mMixer->leaveLocal();
        leaveVideo();
        // Each call ends before it leaves: its stream stops there and then, instead of going back to the user's own
        // devices until its party answers the BYE.
        const auto members = mMembers;
        for (const auto &member : members)
            if (auto call = member.call.lock()) {
                call->terminate();
                removeParticipant(call);
            }
        // Whoever is still called for it is called no more: answering later would put them through to nobody, or
        // to the user's microphone outside any conference.
        const auto invited = std::exchange(mInvited, {});
        for (const auto &weak : invited)
            if (auto call = weak.lock(); call && call->priv()->joinOnConnect == self) {
                call->priv()->joinOnConnect.reset();
                call->terminate();
            }
        setState(State::Terminated);
        return 0;
    }

    void addListener(const std::shared_ptr<ConferenceListener> &listener) override {
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void removeListener(const std::shared_ptr<ConferenceListener> &listener) override { mListeners.remove(listener); }

    void setState(State state) {
        mState = state;
        auto self = shared_from_this();
        tell([self, state](ConferenceListener &l) { l.onStateChanged(self, state); });
        mCd->notify([self, state](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onConferenceStateChanged(core, self, state);
        });
    }

private:
    struct Member {
        std::weak_ptr<Call> call;
        std::shared_ptr<Participant> participant;
        std::shared_ptr<ParticipantDevice> device;
        int videoId = 0; // its place in the video layouts
    };
    // Calls the address for the conference, unless the conference ended meanwhile.
    bool invite(const std::shared_ptr<Address> &address, const std::shared_ptr<const CallParams> &params) {
        auto core = mCore.lock();
        if (!core || mState != State::Created) return false;
        auto call = core->inviteAddressWithParams(address, params);
        if (!call) {
            log::warning("Conference: " + address->asStringUriOnly() + " cannot be called");
            return false;
        }
        call->priv()->joinOnConnect = shared_from_this();
        mInvited.push_back(call);
        ++mPlaced;
        log::message("Conference: " + address->asStringUriOnly() + " invited");
        return true;
    }
    // A call this conference invited still waits for its turn, rings or is being answered (it joins once its streams
    // run).
    bool invitationsPending() {
        mInvited.remove_if([this](const std::weak_ptr<Call> &weak) {
            auto call = weak.lock();
            return !call || callEnded(call->priv()->state) || call->priv()->joinOnConnect.get() != this;
        });
        return mQueuedInvitations > 0 || !mInvited.empty();
    }
    void leaveMix() {
        mMixer->leaveLocal();
        leaveVideo();
        tellLocalUser();
    }
    // The host's camera (the core's video device) in the layouts while the host takes part and sends video.
    void enterVideo() {
        auto core = mCore.lock();
        if (!core || !core->videoCaptureEnabled() || mHostSource) return;
        std::string error;
        mHostSource = acquireVideoDevice(*mCd, core->getVideoDevice(), error);
        if (!mHostSource) {
            log::warning("Conference: the host's video cannot be shown: " + error);
            return;
        }
        mHostSource->addConsumer(mHostPictures);
    }
    void leaveVideo() {
        if (mHostSource) mHostSource->removeConsumer(mHostPictures.get());
        mHostSource.reset();
        mVideoMixer->setInput(VideoMixer::Host, nullptr);
    }
    // The directions in which a member's device sends and receives video: ours in its call, turned round.
    static MediaDirection sentVideo(const std::shared_ptr<Call> &call) {
        auto params = call ? call->getCurrentParams() : nullptr;
        if (!params || !params->videoEnabled()) return MediaDirection::Inactive;
        switch (params->getVideoDirection()) {
            case MediaDirection::SendOnly:
                return MediaDirection::RecvOnly;
            case MediaDirection::RecvOnly:
                return MediaDirection::SendOnly;
            case MediaDirection::SendRecv:
                return MediaDirection::SendRecv;
            default:
                return MediaDirection::Inactive;
        }
    }
    // Each member's device follows its call: its video directions (a new offer adds, removes or holds video) and
    // whether it is the one speaking, told to the device's listeners.
    void refreshDevices(const std::shared_ptr<ParticipantDevice> &speaker) {
        for (const auto &member : mMembers) {
            auto device = member.device;
            const auto video = sentVideo(member.call.lock());
            if (video != device->getStreamCapability(StreamType::Video)) {
                device->setStreamCapability(StreamType::Video, video);
                const bool available = device->getStreamAvailability(StreamType::Video);
                tellDevice(device, [device, video, available](ParticipantDeviceListener &l) {
                    l.onStreamCapabilityChanged(device, video, StreamType::Video);
                    l.onStreamAvailabilityChanged(device, available, StreamType::Video);
                });
            }
            const bool speaking = device == speaker;
            if (speaking != device->getIsSpeaking()) {
                device->setIsSpeaking(speaking);
                tellDevice(device, [device, speaking](ParticipantDeviceListener &l) {
                    l.onIsSpeakingChanged(device, speaking);
                });
            }
        }
    }
    void tellDevice(const std::shared_ptr<ParticipantDevice> &device,
                    std::function<void(ParticipantDeviceListener &)> callback) {
        mCd->post([device, callback](const std::shared_ptr<Core> &) {
            for (const auto &l : device->listeners())
                callback(*l);
        });
    }
    // Each member gets the layout its call's parameters ask for (Call::update changes them).
    void refreshLayouts() {
        for (const auto &member : mMembers)
            if (auto call = member.call.lock())
                mVideoMixer->setLayout(member.videoId, mixerLayout(call->priv()->params->getConferenceVideoLayout()));
    }
    double levelOf(const Member &member) const {
        auto call = member.call.lock();
        return call ? mMixer->level(call->priv()->conferenceCard) : 0;
    }
    std::string captureCard(Core &core) const {
        return mInputDevice ? mInputDevice->getId() : currentCaptureCard(core);
    }
    std::string playbackCard(Core &core) const {
        return mOutputDevice ? mOutputDevice->getId() : currentPlaybackCard(core);
    }
    // A device of the conference's own: the local user, when in, moves to it at once.
    void moveSound(const std::shared_ptr<AudioDevice> &device, bool input) {
        auto core = mCore.lock();
        const auto capability =
                input ? AudioDevice::Capabilities::CapabilityRecord : AudioDevice::Capabilities::CapabilityPlay;
        auto found = listedDevice(core, device, capability);
        if (!found) return;
        (input ? mInputDevice : mOutputDevice) = found;
        if (mMixer->localIn()) {
            mMixer->leaveLocal();
            if (!mMixer->enterLocal(captureCard(*core), playbackCard(*core), core->echoCancellationEnabled(),
                                    core->getEchoCancellationCalibration())) {
                log::warning("Conference: the new sound device cannot be opened; the local user is out");
                tellLocalUser();
            }
        }
        auto self = shared_from_this();
        tell([self, found](ConferenceListener &l) { l.onAudioDeviceChanged(self, found); });
    }
    // The local user's own device as the mix has it now, in (Present) or out (OnHold), told as a device state.
    void tellLocalUser() {
        auto self = shared_from_this();
        const auto state = mMixer->localIn() ? ParticipantDevice::State::Present : ParticipantDevice::State::OnHold;
        auto device = std::make_shared<ParticipantDevice>(mAddress, state);
        tell([self, device, state](ConferenceListener &l) { l.onParticipantDeviceStateChanged(self, device, state); });
    }
    // Delivers to the conference's listeners during the core's iterate.
    void tell(std::function<void(ConferenceListener &)> callback) {
        auto listeners = mListeners;
        mCd->post([listeners, callback](const std::shared_ptr<Core> &) {
            for (const auto &l : listeners)
                callback(*l);
        });
    }

    Core::Private *mCd;
    std::weak_ptr<Core> mCore;
    std::shared_ptr<Participant> mMe;
    std::shared_ptr<const Address> mAddress;
    std::shared_ptr<const ConferenceParams> mParams;
    std::shared_ptr<ConferenceMixer> mMixer;
    State mState = State::Instantiated;
    std::list<Member> mMembers;
    std::list<std::shared_ptr<ConferenceListener>> mListeners;
    std::shared_ptr<AudioDevice> mInputDevice, mOutputDevice;
    std::string mRecordFile;
    std::shared_ptr<Recorder> mRecorder;
    std::string mRecordCard;                     // the mixer's member the recording hears from
    std::shared_ptr<ParticipantDevice> mSpeaker; // the active speaker last reported
    std::chrono::steady_clock::time_point mSpeakerChecked;
    std::shared_ptr<VideoMixer> mVideoMixer;
    std::shared_ptr<HostPictures> mHostPictures;
    std::shared_ptr<VideoSource> mHostSource;
    std::list<std::weak_ptr<Call>> mInvited; // the calls placed by inviteParticipants, until they join or end
    int mQueuedInvitations = 0;              // the calls of inviteParticipants still waiting for their turn
    int mPlaced = 0;                         // the calls placed by inviteParticipants
    bool mInviting = false;                  // inviteParticipants is queueing its calls
    bool mUserLeft = false;                  // the local user left the mix (leave) and has not entered again
};

void invitationEnded(const std::shared_ptr<Conference> &inviter) {
    if (auto local = std::dynamic_pointer_cast<LocalConference>(inviter)) local->invitationEnded();
}

} // namespace

std::shared_ptr<Conference> callsCreateLocalConference(Core::Private &d, const std::shared_ptr<Core> &core,
                                                       const std::shared_ptr<const Address> &me,
                                                       const ConferenceParams &params) {
    auto conference = std::make_shared<LocalConference>(d, core, me, params);
    conference->setState(Conference::State::Created);
    return conference;
}

void callsWatchConferences(const std::list<std::shared_ptr<Call>> &calls) {
    for (const auto &call : calls) {
        auto *p = call->priv();
        auto inviter = p->joinOnConnect;
        if (!inviter) continue;
        if (callEnded(p->state)) {
            p->joinOnConnect.reset();
            invitationEnded(inviter);
            continue;
        }
        if (!p->connected || p->state != Call::State::StreamsRunning) continue;
        p->joinOnConnect.reset();
        if (inviter->addParticipant(call) != 0)
            log::warning("Conference: " + call->getRemoteAddress()->asStringUriOnly() + " answered but cannot join");
    }
    std::set<LocalConference *> seen;
    for (const auto &call : calls) {
        auto *local = dynamic_cast<LocalConference *>(call->priv()->conference.get());
        if (local && seen.insert(local).second) local->watchSpeaker();
    }
}

void callsLeaveConference(Call::Private &call) {
    if (auto inviter = std::exchange(call.joinOnConnect, nullptr)) invitationEnded(inviter); // ended unanswered
    auto conference = call.conference;
    auto self = call.self.lock();
    if (conference && self) conference->removeParticipant(self);
}

void callsEndedHere(Call::Private &call) {
    // A member of a conference mixed here, or a call it invited, leaves it at once: its party hears nothing more of
    // it, and a conference whose last call is ended here ends then, not once that party answers the end (a party out
    // of reach answers never). A call to a conference server keeps it until the server has answered.
    if (call.joinOnConnect || dynamic_cast<LocalConference *>(call.conference.get())) callsLeaveConference(call);
}

std::shared_ptr<Conference> Call::getConference() const { return d->conference; }

} // namespace talvio
