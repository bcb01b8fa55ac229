/*
 * Mirrors one SIP call for the GUI. The constructor takes a snapshot of the call on the SIP-core
 * thread, setSelf wires the object to its CallModel, and create then moves it to the GUI thread.
 * Requests leave as signals prefixed with l and are posted to the model; the model's own signals
 * come back on the SIP-core thread, where handlers copy what they need into plain values and post
 * it through toCore to setters that signal real changes. The handlers capture this, so the
 * connections have to be cut before the object goes.
 */
#include "calls/CallCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallModel.hpp"
#include "calls/CallUtils.hpp"
#include "conference/ConferenceCore.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "settings/SettingsModel.hpp"
#include "settings/VideoSourceDescriptorModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/MagicSearchModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/conference.hh"
#include "talvio/conference_params.hh"
#include "talvio/core.hh"
#include "talvio/error_info.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/magic_search.hh"
#include "talvio/payload_type.hh"
#include "talvio/search_result.hh"
#include "talvio/vcard.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <QQuickWindow>
#include <cmath>
#include <utility>

DEFINE_ABSTRACT_OBJECT(CallCore)

namespace {
// The ZRTP algorithms of the sound as the statistics name them.
ZrtpStats zrtpStatsOf(const talvio::CallStats &stats) {
    ZrtpStats zrtp;
    zrtp.cipherAlgo = Utils::fromCoreString(stats.getZrtpCipherAlgo());
    zrtp.keyAgreementAlgo = Utils::fromCoreString(stats.getZrtpKeyAgreementAlgo());
    zrtp.hashAlgo = Utils::fromCoreString(stats.getZrtpHashAlgo());
    zrtp.authenticationAlgo = Utils::fromCoreString(stats.getZrtpAuthTagAlgo());
    zrtp.sasAlgo = Utils::fromCoreString(stats.getZrtpSasAlgo());
    // getEncryptionString picks the post-quantum name from this flag alone, so it has to travel
    // with the algorithm names.
    zrtp.isPostQuantum = stats.isZrtpKeyAgreementAlgoPostQuantum();
    return zrtp;
}

// Tells whether the side these params belong to sends video: enabled video that is only received
// gives false. The constructor asks it of the local params for our own video and of the remote
// params for the peer's. Null params count as no video, so callers need no test of their own.
bool isVideoSent(const std::shared_ptr<const talvio::CallParams> &params) {
    if (!params || !params->videoEnabled()) return false;
    const auto direction = params->getVideoDirection();
    return direction == talvio::MediaDirection::SendOnly || direction == talvio::MediaDirection::SendRecv;
}

// Held by either side: the hold shown is the same from the first snapshot to the last state change.
bool isPausedState(talvio::Call::State state) {
    return state == talvio::Call::State::Paused || state == talvio::Call::State::PausedByRemote;
}

// End to end when the conference runs with that level, otherwise point to point (each call protects its own leg).
TalvioEnums::ConferenceSecurityLevel conferenceSecurityLevel(const std::shared_ptr<talvio::Conference> &conference) {
    // A missing conference and a conference without params both end as point to point: the
    // stronger level is shown only when the conference itself reports it.
    auto params = conference ? conference->getCurrentParams() : nullptr;
    return params && params->getSecurityLevel() == talvio::Conference::SecurityLevel::EndToEnd
                   ? TalvioEnums::ConferenceSecurityLevel::EndToEnd
                   : TalvioEnums::ConferenceSecurityLevel::PointToPoint;
}

// Whether the call's conference is recorded as a whole (false without a conference).
bool isRecorded(const std::shared_ptr<talvio::Conference> &conference) {
    return conference && conference->isRecording();
}

// Six significant digits without trailing zeros: 64.0 reads 64 and 12.5 reads 12.5. From a million
// up the text turns to exponent form, so 1234567 reads 1.23457e+06.
QString number(double value) { return QString::number(value, 'g', 6); }

// Stores a value that differs from the field's; true when it did.
template <class T> bool storeChanged(T &field, const T &value) {
    // The setters signal only when this returns true, so a value the SIP core repeats wakes no
    // binding. Floats are compared exactly: the smallest move of the quality or the microphone
    // volume counts as a change.
    if (field == value) return false;
    field = value;
    return true;
}

QString codecLine(const std::shared_ptr<const talvio::PayloadType> &type) {
    const QString mime = type ? Utils::fromCoreString(type->getMimeType()) : QString();
    // Integer division drops the fraction: 48000 Hz reads 48 and 44100 Hz reads 44. Without a
    // payload type the line is still made, with an empty name and 0 kHz.
    const int kHz = type ? type->getSampleRate() / 1000 : 0;
    return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_codec_label"), "Codec: %1 / %2 kHz")
            .arg(mime)
            .arg(kHz);
}

QString bandwidthLine(const std::shared_ptr<const talvio::CallStats> &stats) {
    // Each arg call fills the lowest marker still left, so the order of the calls is the order of
    // the text: up arrow, upload, down arrow, download. The rates are rounded to whole kbits/s
    // first, 63.7 reading 64. The statistics are read without a test here, so a caller has to rule
    // out null before it asks.
    return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_bandwidth_label"),
                        "Bandwidth: %1 %2 kbits/s %3 %4 kbits/s")
            .arg(QString(QChar(0x2191)))
            .arg(number(std::round(double(stats->getUploadBandwidth()))))
            .arg(QString(QChar(0x2193)))
            .arg(number(std::round(double(stats->getDownloadBandwidth()))));
}

// What is lost of the sound sent (as the other side reports it) and of the sound received, marked as the bandwidth is.
QString lossRateLine(const std::shared_ptr<const talvio::CallStats> &stats) {
    // A percent sign not followed by a number is no marker for arg and stays in the text. Rates of
    // 1.26 sent and 0 received therefore read 1.3% and 0% beside their arrows. As with the
    // bandwidth, the caller makes sure that the statistics are not null.
    return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_loss_rate_label"),
                        "Loss rate: %1 %2% %3 %4%")
            .arg(QString(QChar(0x2191)))
            .arg(CallCore::statisticText(double(stats->getSenderLossRate())))
            .arg(QString(QChar(0x2193)))
            .arg(CallCore::statisticText(double(stats->getReceiverLossRate())));
}
} // namespace

// Has to be called on the SIP-core thread, which the constructor checks. The deleter takes the
// place of a plain delete, which would run the destructor on whatever thread drops the last
// reference, while the destructor insists on the main thread. A null call gives a null pointer, so
// callers have to test the result.
QSharedPointer<CallCore> CallCore::create(const std::shared_ptr<talvio::Call> &call) {
    if (!call) return nullptr;
    QSharedPointer<CallCore> core(new CallCore(call), &deleteLaterWhileRunning);
    // The wiring needs the shared pointer, so it cannot be done in the constructor. It also has to
    // come before the move below: a directory search started from it checks that it runs on the
    // SIP-core thread.
    core->setSelf(core);
    // Qt lets an object be pushed to another thread only from the one it lives in, so the move is
    // made here, by the thread that built it. From then on, queued work for this object runs on
    // the GUI thread.
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

CallCore::CallCore(const std::shared_ptr<talvio::Call> &call) : QObject(nullptr) {
    qDebug() << "[CallCore] new" << this;
    // Without this the QML engine may take an object without a parent for its own when a method
    // returns it, and collect it while shared pointers still hold it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(getClassName());
    mDir = TalvioEnums::fromTalvio(call->getDir());
    mCallModel = Utils::makeQObject_ptr<CallModel>(call);
    // The listener pointer shares the reference count of mCallModel and only points at its
    // listener side, so no second owner with a count of its own is made. Whoever holds the
    // listener keeps the whole model alive.
    mCallModel->setListener(std::shared_ptr<talvio::CallListener>(mCallModel, mCallModel.get()));
    mDuration = call->getDuration();
    // The same rule as in setDuration: a call at 0 seconds has not started, one at 1 second has.
    mIsStarted = mDuration > 0;
    auto params = call->getParams();
    auto currentParams = call->getCurrentParams();
    auto remoteParams = call->getRemoteParams();
    mLocalVideoEnabled = isVideoSent(params);
    // A camera that is enabled in the params counts only while video is really sent: params that
    // just receive video give false here. The order of the test also keeps null params from being
    // read, since isVideoSent is false for them.
    mCameraEnabled = mLocalVideoEnabled && params->cameraEnabled();
    qDebug() << "create call with camera enabled" << mLocalVideoEnabled << (params && params->cameraEnabled());
    // These are the peer's own params, so the video it sends is the video received here.
    mRemoteVideoEnabled = isVideoSent(remoteParams);
    mState = TalvioEnums::fromTalvio(call->getState());
    // What the call already sends in place of the camera (a screen or window it shares), else nothing shared.
    const auto source = call->getVideoSource();
    // The descriptor is built on a clone, so what is kept here is a separate object from the one
    // the call holds. A call without a source passes null on.
    mVideoSourceDescriptor = VideoSourceDescriptorCore::create(source ? source->clone() : nullptr);
    mIsScreenSharing = source && source->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing;
    auto callLog = call->getCallLog();
    // The log's remote address comes first, and the call's own is used only when there is no log.
    // If the address is null, the address and user name stay empty and the name lookup below goes
    // on without a contact.
    auto remote = callLog ? callLog->getRemoteAddress() : call->getRemoteAddress();
    if (remote) {
        mRemoteAddress = Utils::fromCoreString(remote->asStringUriOnly());
        mRemoteUsername = Utils::fromCoreString(remote->getUsername());
    }
    if (callLog) {
        mCallId = Utils::fromCoreString(callLog->getCallId());
        if (auto local = callLog->getLocalAddress()) mLocalAddress = Utils::fromCoreString(local->asStringUriOnly());
        mStatus = TalvioEnums::fromTalvio(callLog->getStatus());
    }
    // The name shown is settled in steps: the full name on the contact's vCard, the contact's
    // plain name when it has no vCard, then the display name ToolModel gives for the address. The
    // last step also serves a contact whose own name turned out empty.
    auto contact = remote ? ToolModel::findFriendByAddress(remote) : nullptr;
    if (contact) {
        auto vcard = contact->getVcard();
        mRemoteName = Utils::fromCoreString(vcard ? vcard->getFullName() : contact->getName());
    }
    if (mRemoteName.isEmpty()) mRemoteName = ToolModel::getDisplayName(remote);
    // Directories are worth asking only for a caller who is not a known contact. One remote
    // directory is enough to decide it; the friend lists are walked only when there is none, and a
    // single CardDAV list among them then decides the same.
    if (!contact) {
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        // The remote directories: the LDAP ones, and the CardDAV address books synchronised into friend lists.
        mShouldFindRemoteFriend = core && !core->getRemoteContactDirectories().empty();
        if (core && !mShouldFindRemoteFriend)
            for (const auto &list : core->getFriendsLists())
                if (list && list->getType() == talvio::FriendList::Type::CardDAV) mShouldFindRemoteFriend = true;
    }
    mTransferState = TalvioEnums::fromTalvio(call->getTransferState());
    mLocalToken = Utils::fromCoreString(mCallModel->getLocalAuthenticationToken());
    mRemoteTokens = mCallModel->getRemoteAuthenticationTokens();
    // Without current params nothing has been agreed yet, which reads as no encryption; the
    // encryptionChanged handler uses the same fallback.
    mEncryption = currentParams ? TalvioEnums::fromTalvio(currentParams->getMediaEncryption())
                                : TalvioEnums::MediaEncryption::None;
    mIsMismatch = mCallModel->getZrtpCacheMismatchFlag();
    // A call whose keys ZRTP agreed before this core was made shows its algorithms at once.
    if (mEncryption == TalvioEnums::MediaEncryption::Zrtp)
        if (auto stats = call->getStats(int(talvio::CallStats::Type::Audio))) mZrtpStats = zrtpStatsOf(*stats);
    auto conference = call->getConference();
    mIsConference = conference != nullptr;
    if (conference) {
        mConference = ConferenceCore::create(conference);
        mConferenceSecurityLevel = conferenceSecurityLevel(conference);
    }
    // In a conference the microphone state is the conference's, not that of the call leading to
    // it. The speaker state on the next line comes from the call in both cases.
    mMicrophoneMuted = conference ? conference->getMicrophoneMuted() : call->getMicrophoneMuted();
    mSpeakerMuted = call->getSpeakerMuted();
    mPaused = isPausedState(call->getState());
    // Null params mean no recording, ours here and the peer's on the next line.
    mRecording = currentParams && currentParams->isRecording();
    mRemoteRecording = remoteParams && remoteParams->isRecording();
    mRemoteAudioMissing = call->isRemoteAudioMissing();
    mMicroVolume = call->getRecordVolume();
    // The stateChanged handler keeps the same rule: a call can be recorded only while its streams
    // run, so one that is on hold from the start is not offered for recording.
    mRecordable = mState == TalvioEnums::CallState::StreamsRunning;
    if (auto settings = SettingsModel::getInstance())
        mConferenceVideoLayout = TalvioEnums::ConferenceLayout(settings->getDefaultConferenceLayout());
}

CallCore::~CallCore() {
    qDebug() << "[CallCore] delete" << this;
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The functions connected to the models read this object's members on the SIP-core thread: they end first.
    if (mCallModelConnection) mCallModelConnection->cut();
    for (const auto &remote : mRemoteSearches)
        remote.connection->cut();
    // Each model holds itself through its registration until it unregisters, on its own thread.
    if (mCallModel) emit mCallModel->removeListener();
    for (const auto &remote : mRemoteSearches)
        emit remote.model->removeListener();
}

// Meant to run once, straight after construction and on the SIP-core thread. The connection has to
// be made first: the connect functions, toModel and toCore all use mCallModelConnection without
// testing it. The directory search comes last and gets a connection of its own for each search.
void CallCore::setSelf(QSharedPointer<CallCore> me) {
    mCallModelConnection = SafeConnection<CallCore, CallModel>::create(me, mCallModel);
    connectRequests();
    connectMediaEvents();
    connectRecordingEvents();
    connectConferenceEvents();
    connectStateEvents();
    connectSecurityEvents();
    connectHeadsetEvents();
    // The desktop stopped streaming the screen or window the call shares (the user ended the share from the
    // desktop): the call stops sharing, as the share panel's Stop does.
    if (mVideoSourceDescriptor)
        connect(mVideoSourceDescriptor.get(), &VideoSourceDescriptorCore::desktopShareEnded, this, [this]() {
            // The conference's share is looked at first, and at most one of the two is stopped.
            // For the call's own share, a null descriptor is the request to stop. When neither is
            // sharing, the early return also keeps the notice from being shown, since the user has
            // lost nothing.
            if (mConference && mConference->isLocalScreenSharing())
                emit mConference->lToggleScreenSharing();
            else if (mIsScreenSharing)
                emit lSetVideoSourceDescriptor(nullptr);
            else
                return;
            showScreenSharingEnded();
        });
    // The constructor decided that a search is wanted but could not start it: the search's
    // connection is made from the shared pointer to this object.
    if (mShouldFindRemoteFriend) findRemoteFriend(me);
}

// Each request takes the same road: the signal's lambda receives the arguments, and toModel posts
// the matching CallModel call to the SIP-core thread. Arguments are captured by value, because the
// work runs after the signal has returned. Nothing is stored in this object here; the fields
// change when the model reports the outcome.
void CallCore::connectRequests() {
    auto connection = mCallModelConnection;
    // Wraps a piece of work so that it runs on the model's thread with the model as its argument.
    // The lambdas below each keep a copy of this helper, which is cheap because it holds nothing
    // but this. The model pointer is read inside the posted function, not when the request is
    // made.
    auto toModel = [this](auto &&work) {
        mCallModelConnection->invokeToModel([this, work]() { work(mCallModel.get()); });
    };
    connection->makeConnectToCore(&CallCore::lAccept,
                                  [toModel](bool video) { toModel([video](CallModel *m) { m->accept(video); }); });
    connection->makeConnectToCore(&CallCore::lDecline, [toModel]() { toModel([](CallModel *m) { m->decline(); }); });
    connection->makeConnectToCore(&CallCore::lTerminate,
                                  [toModel]() { toModel([](CallModel *m) { m->terminate(); }); });
    connection->makeConnectToCore(&CallCore::lHangUp, [toModel]() { toModel([](CallModel *m) { m->hangUp(); }); });
    connection->makeConnectToCore(&CallCore::lTerminateAllCalls,
                                  [toModel]() { toModel([](CallModel *m) { m->terminateAllCalls(); }); });
    connection->makeConnectToCore(&CallCore::lSetSpeakerMuted, [toModel](bool muted) {
        toModel([muted](CallModel *m) { m->setSpeakerMuted(muted); });
    });
    connection->makeConnectToCore(&CallCore::lSetMicrophoneMuted, [toModel](bool muted) {
        toModel([muted](CallModel *m) { m->setMicrophoneMuted(muted); });
    });
    connection->makeConnectToCore(&CallCore::lSetCameraEnabled, [toModel](bool enabled) {
        toModel([enabled](CallModel *m) { m->setCameraEnabled(enabled); });
    });
    connection->makeConnectToCore(&CallCore::lSetPaused, [toModel](bool paused) {
        toModel([paused](CallModel *m) { m->setPaused(paused); });
    });
    connection->makeConnectToCore(&CallCore::lTransferCall, [toModel](QString address) {
        toModel([address](CallModel *m) { m->transferTo(address); });
    });
    // Only the address crosses the threads as text. The other call is looked up within the posted
    // work, so the SIP core's calls are touched on their own thread and as they stand when the
    // transfer is really made.
    connection->makeConnectToCore(&CallCore::lTransferCallToAnother, [toModel](QString uri) {
        toModel([uri](CallModel *m) { m->transferToAnother(ToolModel::getCallByRemoteAddress(uri)); });
    });
    connection->makeConnectToCore(&CallCore::lStartRecording,
                                  [toModel]() { toModel([](CallModel *m) { m->startRecording(); }); });
    connection->makeConnectToCore(&CallCore::lStopRecording,
                                  [toModel]() { toModel([](CallModel *m) { m->stopRecording(); }); });
    connection->makeConnectToCore(&CallCore::lCheckAuthenticationTokenSelected, [toModel](QString token) {
        toModel([token](CallModel *m) { m->checkAuthenticationToken(token); });
    });
    connection->makeConnectToCore(&CallCore::lSkipZrtpAuthentication,
                                  [toModel]() { toModel([](CallModel *m) { m->skipZrtpAuthentication(); }); });
    // The device is looked up by its id in the posted work, among those able to record. An id that
    // matches none of them changes nothing, so the call keeps the device it has.
    connection->makeConnectToCore(&CallCore::lSetInputAudioDevice, [toModel](QString id) {
        toModel([id](CallModel *m) {
            if (auto device = ToolModel::findAudioDevice(id, talvio::AudioDevice::Capabilities::CapabilityRecord))
                m->setInputAudioDevice(device);
        });
    });
    // The same lookup among the devices able to play, so a device that can only record is never
    // set as the output. Again, an unknown id leaves the current device alone.
    connection->makeConnectToCore(&CallCore::lSetOutputAudioDevice, [toModel](QString id) {
        toModel([id](CallModel *m) {
            if (auto device = ToolModel::findAudioDevice(id, talvio::AudioDevice::Capabilities::CapabilityPlay))
                m->setOutputAudioDevice(device);
        });
    });
    connection->makeConnectToCore(&CallCore::lSetConferenceVideoLayout,
                                  [toModel](TalvioEnums::ConferenceLayout layout) {
                                      toModel([layout](CallModel *m) { m->changeConferenceVideoLayout(layout); });
                                  });
    connection->makeConnectToCore(&CallCore::lSetVideoSourceDescriptor, [toModel](QObject *gui) {
        // The cast gives null for a null object and for one of another class alike, and the model
        // is then null too. That null travels on to setVideoSource, which is how a share is
        // stopped. The model is taken from the wrapper now, as the wrapper may be gone when the
        // work runs; the shared pointer keeps the model alive until then.
        auto descriptor = qobject_cast<VideoSourceDescriptorGui *>(gui);
        std::shared_ptr<VideoSourceDescriptorModel> model =
                descriptor && descriptor->mCore ? descriptor->mCore->getModel() : nullptr;
        // The descriptor itself is fetched from the model only here, in the posted work, so the
        // SIP object is read on the SIP-core thread.
        toModel([model](CallModel *m) { m->setVideoSource(model ? model->getVideoSourceDescriptor() : nullptr); });
    });
    connection->makeConnectToCore(&CallCore::lSendDtmf,
                                  [toModel](QString dtmf) { toModel([dtmf](CallModel *m) { m->sendDtmf(dtmf); }); });
}

// Microphone, speaker, duration, quality and the video of either side.
void CallCore::connectMediaEvents() {
    // The handlers in this group run on the SIP-core thread and do no more than copy their value
    // into a posted function, so these fields are written on the GUI thread. The setters drop a
    // value that is already there, so it does no harm when the model answers a request made here
    // with the state already shown.
    mCallModelConnection->makeConnectToModel(&CallModel::microphoneMutedChanged, [this](bool muted) {
        toCore([this, muted]() { setMicrophoneMuted(muted); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::speakerMutedChanged, [this](bool muted) {
        toCore([this, muted]() { setSpeakerMuted(muted); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::durationChanged, [this](int duration) {
        toCore([this, duration]() { setDuration(duration); });
    });
    mCallModelConnection->makeConnectToModel(
            &CallModel::qualityUpdated, [this](float quality) { toCore([this, quality]() { setQuality(quality); }); });
    mCallModelConnection->makeConnectToModel(&CallModel::microphoneVolumeChanged, [this](float volume) {
        toCore([this, volume]() { setMicrophoneVolume(volume); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::remoteVideoEnabledChanged, [this](bool enabled) {
        toCore([this, enabled]() { setRemoteVideoEnabled(enabled); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::cameraEnabledChanged, [this](bool enabled) {
        toCore([this, enabled]() { setCameraEnabled(enabled); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::localVideoEnabledChanged, [this](bool enabled) {
        toCore([this, enabled]() { setLocalVideoEnabled(enabled); });
    });
    // No value is stored: mVideoSourceDescriptor stays the same object, and the signal only makes
    // those who read it ask again.
    mCallModelConnection->makeConnectToModel(&CallModel::videoDescriptorChanged,
                                             [this]() { toCore([this]() { emit videoSourceDescriptorChanged(); }); });
    // Goes through the setter rather than straight to the field, because a share that starts also
    // has to make its end notice available again.
    mCallModelConnection->makeConnectToModel(&CallModel::screenSharingChanged, [this](bool sharing) {
        toCore([this, sharing]() { setIsScreenSharing(sharing); });
    });
}

// Recording, ours and the peer's.
void CallCore::connectRecordingEvents() {
    mCallModelConnection->makeConnectToModel(
            &CallModel::recordingChanged, [this](const std::shared_ptr<talvio::Call> &, bool recording) {
                // The file name and the conference's state are read here, on the SIP-core thread;
                // the posted part works from the copies and leaves the model alone.
                const QString recordFile = Utils::fromCoreString(mCallModel->getRecordFile());
                const bool conferenceRecording = isRecorded(mCallModel->getConference());
                toCore([this, recording, recordFile, conferenceRecording]() {
                    // The conference's flag comes from the conference itself, not from the
                    // recording value of this call, because the two may differ.
                    if (mConference) mConference->setRecording(conferenceRecording);
                    // Has to be taken before setRecording overwrites the field. Going from true to
                    // false with a file name shows the notice; a second false in a row finds
                    // wasRecording false and stays silent.
                    const bool wasRecording = mRecording;
                    setRecording(recording);
                    // Only a recording that really ran and left a file is announced as saved.
                    if (wasRecording && !recording && !recordFile.isEmpty()) showRecordingEnded(recordFile);
                });
            });
    mCallModelConnection->makeConnectToModel(&CallModel::recordingRefused, [this](const QString &reason) {
        toCore([this, reason]() { emit recordingRefused(reason); });
    });
    mCallModelConnection->makeConnectToModel(
            &CallModel::remoteRecording, [this](const std::shared_ptr<talvio::Call> &, bool recording) {
                // The conference is asked again when the peer's recording changes, so that its
                // flag and the peer's are brought up to date in the same step.
                const bool conferenceRecording = isRecorded(mCallModel->getConference());
                toCore([this, recording, conferenceRecording]() {
                    if (mConference) mConference->setRecording(conferenceRecording);
                    setRemoteRecording(recording);
                });
            });
    mCallModelConnection->makeConnectToModel(&CallModel::remoteAudioChanged, [this](bool arriving) {
        // The model reports that sound arrives, while the field says that it is missing, so the
        // value is turned round: arriving false sets mRemoteAudioMissing to true.
        toCore([this, arriving]() { setRemoteAudioMissing(!arriving); });
    });
}

// The conference behind the call and its layout.
void CallCore::connectConferenceEvents() {
    mCallModelConnection->makeConnectToModel(
            &CallModel::conferenceChanged, [this](const std::shared_ptr<talvio::Conference> &conference) {
                // The ConferenceCore is made on the SIP-core thread, as in the constructor, and
                // only its shared pointer is posted.
                auto core = ConferenceCore::create(conference);
                if (conference) {
                    const auto level = conferenceSecurityLevel(conference);
                    auto params = conference->getCurrentParams();
                    qInfo().noquote() << log().arg(QStringLiteral("Conference changed"))
                                      << (params ? TalvioEnums::toString(
                                                           TalvioEnums::fromTalvio(params->getSecurityLevel()))
                                                 : QStringLiteral("no conference params"));
                    // Posted ahead of the conference, so that the security level is already right
                    // when conferenceChanged makes the GUI look at it. Without a conference no
                    // level is posted and the last one stays.
                    toCore([this, level]() { setConferenceSecurityLevel(level); });
                }
                toCore([this, core]() {
                    setConference(core);
                    // When the call leaves its conference, storing the empty pointer is all there
                    // is to do; the meeting check is made only for a new one.
                    if (!core) return;
                    if (auto context = AppContext::get()) context->updateHaveNonAdminMeeting();
                });
            });
    mCallModelConnection->makeConnectToModel(&CallModel::conferenceVideoLayoutChanged,
                                             [this](TalvioEnums::ConferenceLayout layout) {
                                                 toCore([this, layout]() { setConferenceVideoLayout(layout); });
                                             });
    // A hold, resume or change that failed for good: the call's controls are back as they were, and the user is told;
    // so is a request that the SIP core refused before it started.
    mCallModelConnection->makeConnectToModel(&CallModel::updateRefused, [this](const QString &reason) {
        // A refused change does not by itself end the call, hence false. showRefusal asks hasEnded
        // as well, in case the call ended in the meantime. The next handler passes on what the
        // model says about the end.
        toCore([this, reason]() { showRefusal(reason, false); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::requestRefused, [this](const QString &reason, bool ended) {
        toCore([this, reason, ended]() { showRefusal(reason, ended); });
    });
    // A keypad's tone sent or refused, for the keypad that asked.
    mCallModelConnection->makeConnectToModel(
            &CallModel::dtmfSent, [this](const QString &key) { toCore([this, key]() { emit dtmfSent(key); }); });
    mCallModelConnection->makeConnectToModel(
            &CallModel::dtmfRefused, [this](const QString &key) { toCore([this, key]() { emit dtmfRefused(key); }); });
    // The desktop ended the stream the call shared (the stream went, the desktop stopped it): the desktop's pick is
    // let go (its portal session closed, its stream freed) and the user told.
    mCallModelConnection->makeConnectToModel(&CallModel::screenSharingEndedByDesktop, [this]() {
        toCore([this]() {
            // The pick is let go both when it already streams and when the user is still choosing
            // in the desktop's dialog. A descriptor in neither state is left as it is.
            if (mVideoSourceDescriptor &&
                (mVideoSourceDescriptor->hasDesktopStream() || mVideoSourceDescriptor->isDesktopPicking()))
                mVideoSourceDescriptor->releaseDesktopPick();
            showScreenSharingEnded();
        });
    });
    // A share the user asked for in the calls window's share panel, refused: told there at once (not as the
    // call's end reason, which the window shows only once the call has ended).
    mCallModelConnection->makeConnectToModel(&CallModel::screenSharingRefused, [this](const QString &reason) {
        toCore([this, reason]() { showScreenSharingRefused(reason); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::conferenceVideoLayoutRefused, [this](const QString &reason) {
        // Only the reason is captured: the notice needs nothing from this object, and its window
        // comes from the application context, which may be null.
        toCore([reason]() {
            auto context = AppContext::get();
            Utils::showInformationPopup(
                    translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "information_popup_error_title"), "Error"),
                    reason, false, context ? context->getCallsWindow() : nullptr);
        });
    });
}

// State, status, errors, statistics and transfer of the call.
void CallCore::connectStateEvents() {
    mCallModelConnection->makeConnectToModel(&CallModel::errorMessageChanged, [this](const QString &error) {
        toCore([this, error]() { setLastErrorMessage(error); });
    });
    mCallModelConnection->makeConnectToModel(
            &CallModel::stateChanged,
            [this](const std::shared_ptr<talvio::Call> &call, talvio::Call::State state, const std::string &) {
                const bool isConference = call && call->getConference() != nullptr;
                // At Connected both mute states are read back from the call, so the buttons show
                // what the call really starts with even if no mute signal was sent.
                if (state == talvio::Call::State::Connected && call) {
                    const bool microphone = call->getMicrophoneMuted();
                    const bool speaker = call->getSpeakerMuted();
                    toCore([this, microphone, speaker]() {
                        setMicrophoneMuted(microphone);
                        setSpeakerMuted(speaker);
                    });
                }
                const auto value = TalvioEnums::fromTalvio(state);
                const bool paused = isPausedState(state);
                auto conference = call ? call->getConference() : nullptr;
                const QString subject = conference ? Utils::fromCoreString(conference->getSubject()) : QString();
                // All that this function needs was read from the call beforehand, the conference's
                // subject included, because the posted part runs on the GUI thread. mConference,
                // by contrast, is tested inside it, on the thread where setConference changes it.
                toCore([this, value, paused, isConference, subject]() {
                    qDebug().noquote() << log().arg(QStringLiteral("::onStateChanged")) << value;
                    setRecordable(value == TalvioEnums::CallState::StreamsRunning);
                    setPaused(paused);
                    setIsConference(isConference);
                    if (mConference) mConference->setSubject(subject);
                });
                // The state is posted by itself, after the values above. Whoever reacts to
                // stateChanged thus finds recordable, paused and isConference already set for the
                // new state.
                toCore([this, value]() { setState(value); });
            });
    mCallModelConnection->makeConnectToModel(&CallModel::statusChanged, [this](talvio::Call::Status status) {
        const auto value = TalvioEnums::fromTalvio(status);
        toCore([this, value]() { setStatus(value); });
    });
    mCallModelConnection->makeConnectToModel(
            &CallModel::statsUpdated,
            [this](const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<const talvio::CallStats> &stats) {
                if (!stats) return;
                // Statistics come for one stream at a time, so only that stream's lines are made
                // anew, and other types are ignored. The texts are finished here because making
                // them reads SIP objects; the GUI thread receives plain strings.
                if (stats->getType() == talvio::CallStats::Type::Audio) {
                    const auto lines = makeAudioStats(call);
                    toCore([this, lines]() { setAudioStats(lines); });
                } else if (stats->getType() == talvio::CallStats::Type::Video) {
                    const auto lines = makeVideoStats(call);
                    toCore([this, lines]() { setVideoStats(lines); });
                }
            });
    mCallModelConnection->makeConnectToModel(
            &CallModel::transferStateChanged,
            [this](const std::shared_ptr<talvio::Call> &call, talvio::Call::State state) {
                const auto value = TalvioEnums::fromTalvio(state);
                // The error details are asked for only in the Error state. Every other state posts
                // an empty failure text, which clears the one left by an earlier transfer.
                const auto error = state == talvio::Call::State::Error && call ? call->getTransferErrorInfo() : nullptr;
                const QString failure = error ? CallModel::transferFailureText(*error) : QString();
                toCore([this, value, failure]() { setTransferState(value, failure); });
            });
}

// Encryption and the authentication token.
void CallCore::connectSecurityEvents() {
    mCallModelConnection->makeConnectToModel(
            &CallModel::encryptionChanged,
            [this](const std::shared_ptr<talvio::Call> &call, bool, const std::string &) {
                // The signal's own flag and text are ignored: encryption, tokens and flags are all
                // read again from the call and the model, so that one consistent set is posted.
                auto currentParams = call ? call->getCurrentParams() : nullptr;
                const auto encryption = currentParams ? TalvioEnums::fromTalvio(currentParams->getMediaEncryption())
                                                      : TalvioEnums::MediaEncryption::None;
                const bool verified = mCallModel->getAuthenticationTokenVerified();
                const bool mismatch = mCallModel->getZrtpCacheMismatchFlag();
                const QString localToken = Utils::fromCoreString(mCallModel->getLocalAuthenticationToken());
                const QStringList remoteTokens = mCallModel->getRemoteAuthenticationTokens();
                toCore([this, encryption, verified, mismatch, localToken, remoteTokens]() {
                    // The tokens and flags go in before the encryption. A listener woken by the
                    // securityUpdated of setEncryption then reads the tokens that belong to the
                    // new encryption, not those of the previous one.
                    setLocalToken(localToken);
                    setRemoteTokens(remoteTokens);
                    setIsMismatch(mismatch);
                    setTokenVerified(verified);
                    setEncryption(encryption);
                });
                auto params = call ? call->getParams() : nullptr;
                auto stats = call ? call->getAudioStats() : nullptr;
                // The algorithms are read only when the call's params ask for ZRTP and audio
                // statistics exist; otherwise those already stored stay. They are posted after the
                // encryption, and setZrtpStats signals again so that the encryption's name can
                // follow.
                if (params && params->getMediaEncryption() == talvio::MediaEncryption::Zrtp && stats) {
                    const ZrtpStats zrtp = zrtpStatsOf(*stats);
                    toCore([this, zrtp]() { setZrtpStats(zrtp); });
                }
            });
    mCallModelConnection->makeConnectToModel(&CallModel::authenticationTokenVerified,
                                             [this](const std::shared_ptr<talvio::Call> &, bool verified) {
                                                 toCore([this, verified]() {
                                                     // One result drives three flags: verified false
                                                     // leaves the token unverified, marks a mismatch and
                                                     // marks the check as failed, while true does the
                                                     // opposite. The tokenVerified signal follows in both
                                                     // cases, so it means that the check is over, and a
                                                     // receiver has to read the flags to learn how it
                                                     // went.
                                                     setTokenVerified(verified);
                                                     setIsMismatch(!verified);
                                                     setTokenCheckFailed(!verified);
                                                     emit tokenVerified();
                                                 });
                                             });
    // Unlike a token that did not match, a refused check moves no flag: it says nothing about the
    // token, so only the signal goes out.
    mCallModelConnection->makeConnectToModel(
            &CallModel::authenticationTokenCheckRefused,
            [this](const std::shared_ptr<talvio::Call> &) { toCore([this]() { emit tokenCheckRefused(); }); });
}

// The headset's buttons.
void CallCore::connectHeadsetEvents() {
    mCallModelConnection->makeConnectToModel(&CallModel::headsetAnswerCallRequested, [this]() {
        // The current call is known to the application context, so the question is asked in the
        // posted part. The answer only brings up the main window, and only for the call that is
        // current.
        toCore([this]() {
            if (isCurrentCall()) Utils::smartShowWindow(Utils::getMainWindow());
        });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::headsetEndCallRequested, [this]() {
        // Only leaves a mark on the calls window, and only when this is the current call; this
        // handler does not end the call itself.
        toCore([this]() {
            auto context = AppContext::get();
            auto window = context ? context->getCallsWindow() : nullptr;
            if (window && isCurrentCall()) window->setProperty("callTerminatedByUser", QVariant(true));
        });
    });
    // Hold, mute and resume from the headset reuse the request signals, so they take the same road
    // as a button on the screen: over to the GUI thread, then back to the model as an ordinary
    // request.
    mCallModelConnection->makeConnectToModel(&CallModel::headsetHoldCallRequested,
                                             [this]() { toCore([this]() { emit lSetPaused(true); }); });
    mCallModelConnection->makeConnectToModel(&CallModel::headsetMicrophoneMuteToggled, [this](bool mute) {
        toCore([this, mute]() { emit lSetMicrophoneMuted(mute); });
    });
    mCallModelConnection->makeConnectToModel(&CallModel::headsetResumeCallRequested,
                                             [this]() { toCore([this]() { emit lSetPaused(false); }); });
}

// Posts work for this core to the GUI thread; dropped once either end is gone.
void CallCore::toCore(std::function<void()> work) { mCallModelConnection->invokeToCore(std::move(work)); }

// Calls are compared by their id. A call without a log has an empty one, and the test for that
// keeps it from matching a context that has no current call and therefore an empty id as well.
bool CallCore::isCurrentCall() const {
    auto context = AppContext::get();
    return context && !mCallId.isEmpty() && context->getCurrentCallId() == mCallId;
}

// Serves two sources: the call's own refusal, posted by its handler, and that of the conference,
// which setConference connects straight to this method.
void CallCore::showScreenSharingRefused(const QString &reason) {
    Thread::mustBeInMainThread(sFunctionName);
    qInfo().noquote() << log().arg(QStringLiteral("The user is told: %1").arg(reason));
    Utils::showInformationPopup(
            translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_screen_sharing_title"), "Screen sharing"),
            reason, false, CallUtils::callNoticeWindow());
}

void CallCore::showRefusal(const QString &reason, bool callEnded) {
    Thread::mustBeInMainThread(sFunctionName);
    // The same reason is told once within three seconds: at 0 and 1 second it gives one popup, at
    // 0 and 4 seconds two. A repeat that is dropped does not restart the clock, so repeats at 2
    // and 4 seconds still bring a second popup at 4. Another reason is shown at once and becomes
    // the one compared. The isValid test covers the first refusal, when the timer has never run.
    if (reason == mLastRefusal && mLastRefusalTime.isValid() && mLastRefusalTime.elapsed() < 3000) return;
    mLastRefusal = reason;
    mLastRefusalTime.start();
    QQuickWindow *window = CallUtils::callNoticeWindow();
    // The end may reach this core after the refusal: the calls window that shows the call is kept all the same (one
    // that shows another call stays for that call anyway).
    CallUtils::keepCallsWindowForNotice(
            window, [this, callEnded](const CallCore &shown) { return &shown == this && (callEnded || hasEnded()); });
    Utils::showInformationPopup(
            translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "information_popup_error_title"), "Error"), reason,
            false, window);
}

void CallCore::showScreenSharingEnded() {
    // One end can be reported twice, by the descriptor's desktopShareEnded and by the model's
    // screenSharingEndedByDesktop. Whichever comes first shows the notice and sets the flag, and
    // the other stops here. The flag is cleared when a share starts, by setIsScreenSharing for the
    // call's own and by the connection made in setConference for the conference's.
    if (mScreenSharingEndTold) return;
    mScreenSharingEndTold = true;
    auto context = AppContext::get();
    const QString text = translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_screen_sharing_ended_by_desktop"),
                                      "The desktop ended the screen share.");
    qInfo().noquote() << log().arg(QStringLiteral("The user is told: %1").arg(text));
    Utils::showInformationPopup(
            translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_screen_sharing_title"), "Screen sharing"),
            text, false, context ? context->getCallsWindow() : nullptr);
}

void CallCore::showRecordingEnded(const QString &recordFile) const {
    auto context = AppContext::get();
    // The calls window is created when there is none, unlike for the screen share notices, so that
    // the place of the saved file is told even with no calls window open.
    QQuickWindow *window = context ? context->getOrCreateCallsWindow() : nullptr;
    Utils::showInformationPopup(
            translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_record_end_message"), "Recording ended"),
            translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_record_saved_in_file_message"),
                         "Recording has been saved in file: %1")
                    .arg(recordFile),
            true, window);
}

QString CallCore::statisticText(double value) {
    // Infinity and NaN have no meaningful digits to show, so they read 0 like an idle stream.
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Scaling by ten keeps one decimal: 1.26 becomes 12.6, rounds to 13 and reads 1.3. A value of
    // 2.04 becomes 20.4, rounds to 20 and gives 2.0, which loses its last two characters below and
    // reads 2.
    const double rounded = std::round(value * 10.0) / 10.0;
    // -0 reads 0.
    QString text = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text;
}

// A side of zero or less gives an empty text, so the resolution line shows its arrow with nothing
// after it. A 640 by 480 picture named vga reads VGA with the pixels in brackets, and 1280 by 720
// named 720p keeps its small p. The pixels are written with a multiplication sign, while the name
// is compared in the form with the letter x, so the two formats must stay apart.
QString CallCore::videoSizeText(int width, int height, const QString &name) {
    if (width <= 0 || height <= 0) return QString();
    const QString pixels = QStringLiteral("%1\u00d7%2").arg(width).arg(height);
    // The SIP core names a size without a usual name by its pixels ("1234x567").
    if (name.isEmpty() || name == QStringLiteral("%1x%2").arg(width).arg(height)) return pixels;
    // "vga" reads VGA, "720p" stays as it is written.
    const QString shown = name.endsWith(QLatin1Char('p')) ? name : name.toUpper();
    return QStringLiteral("%1 (%2)").arg(shown, pixels);
}

AudioStats CallCore::makeAudioStats(const std::shared_ptr<talvio::Call> &call) {
    AudioStats lines;
    auto params = call ? call->getCurrentParams() : nullptr;
    // codecLine takes null, so the codec line is there even without a call or params. The other
    // lines are filled only when statistics exist and otherwise stay as AudioStats starts them.
    lines.codec = codecLine(params ? params->getUsedAudioPayloadType() : nullptr);
    if (auto stats = call ? call->getAudioStats() : nullptr) {
        lines.bandwidth = bandwidthLine(stats);
        lines.lossRate = lossRateLine(stats);
        lines.jitterBufferSize =
                translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_jitter_buffer_label"),
                             "Jitter buffer: %1 ms")
                        .arg(number(double(stats->getJitterBufferSizeMs())));
    }
    return lines;
}

// Reads the call, its params and its statistics, so like makeAudioStats it belongs on the SIP-core
// thread; the statsUpdated handler calls both there. The bandwidth and loss lines need statistics,
// while the codec, resolution and frame rate lines are always made.
VideoStats CallCore::makeVideoStats(const std::shared_ptr<talvio::Call> &call) {
    VideoStats lines;
    auto params = call ? call->getCurrentParams() : nullptr;
    lines.codec = codecLine(params ? params->getUsedVideoPayloadType() : nullptr);
    if (auto stats = call ? call->getStats(int(talvio::CallStats::Type::Video)) : nullptr) {
        lines.bandwidth = bandwidthLine(stats);
        lines.lossRate = lossRateLine(stats);
    }
    const QString up(QChar(0x2191));
    const QString down(QChar(0x2193));
    const auto sentDefinition = params ? params->getSentVideoDefinition() : nullptr;
    const auto receivedDefinition = params ? params->getReceivedVideoDefinition() : nullptr;
    // A direction without a definition gives an empty text, the same as a size of zero, so both
    // sides of the resolution line can be filled without further tests.
    auto sizeText = [](const std::shared_ptr<const talvio::VideoDefinition> &definition) {
        return definition ? videoSizeText(definition->getWidth(), definition->getHeight(),
                                          Utils::fromCoreString(definition->getName()))
                          : QString();
    };
    const QString sent = sizeText(sentDefinition);
    const QString received = sizeText(receivedDefinition);
    // The four texts are put in by one arg call, which replaces all markers in a single pass. A
    // size name comes from the SIP core, and in a chain of calls a percent sign and digit inside
    // it would be taken for a marker.
    lines.resolution = translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_resolution_label"),
                                    "Video resolution: %1 %2 %3 %4")
                               .arg(up, sent, down, received);
    // Here a chain of calls will do, since arrows and numbers cannot contain a marker. Without
    // params both rates read 0.
    lines.fps = translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "call_stats_fps_label"), "FPS: %1 %2 %3 %4")
                        .arg(up)
                        .arg(statisticText(params ? params->getSentFramerate() : 0))
                        .arg(down)
                        .arg(statisticText(params ? params->getReceivedFramerate() : 0));
    return lines;
}

void CallCore::findRemoteFriend(QSharedPointer<CallCore> me) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // A filled list means that the searches were already started, so a second call adds none. The
    // entries stay in the list, even after an answer, until this object is destroyed.
    if (!core || !mRemoteSearches.empty()) return;
    auto settings = SettingsModel::getInstance();
    // Without settings both choices are false, and the directories are asked for the full address.
    const bool ldapUsername = settings && settings->getUsernameOnlyForLdapLookupsInCalls();
    const bool cardDavUsername = settings && settings->getUsernameOnlyForCardDAVLookupsInCalls();
    // The sources are turned into integers so that they can be joined with a bitwise or into one
    // search over both directories.
    const int ldap = int(TalvioEnums::MagicSearchSource::LdapServers);
    const int cardDav = int(TalvioEnums::MagicSearchSource::RemoteCardDAV);
    // Both directories are asked in every case; each setting chooses whether its own directory is asked for the user
    // name alone: one search when they agree, one per directory when they differ.
    if (ldapUsername == cardDavUsername) {
        startRemoteSearch(me, ldap | cardDav, ldapUsername ? mRemoteUsername : mRemoteAddress);
    } else {
        // Reached only when the settings differ. With the user name chosen for LDAP alone, LDAP is
        // asked for mRemoteUsername and CardDAV for mRemoteAddress; the other way round, the two
        // filters swap.
        startRemoteSearch(me, ldap, ldapUsername ? mRemoteUsername : mRemoteAddress);
        startRemoteSearch(me, cardDav, cardDavUsername ? mRemoteUsername : mRemoteAddress);
    }
}

void CallCore::startRemoteSearch(QSharedPointer<CallCore> me, int sources, const QString &filter) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto search = core ? core->createMagicSearch() : nullptr;
    // Without a core or a search nothing is added to the list, and the caller keeps the name the
    // constructor found.
    if (!search) return;
    search->setLimitedSearch(true);
    RemoteSearch remote;
    remote.model = coreModel->createMagicSearchModel(search);
    remote.model->setListener(std::shared_ptr<talvio::MagicSearchListener>(remote.model, remote.model.get()));
    remote.connection = SafeConnection<CallCore, MagicSearchModel>::create(me, remote.model);
    // The list has to hold the connection: the handler below keeps only a weak pointer to it, and
    // the local copy ends with this function. The destructor walks the same list to cut the
    // connections and to make the models unregister.
    mRemoteSearches.push_back(remote);
    // The handler reaches its connection weakly: the connection holds the handler.
    QWeakPointer<SafeConnection<CallCore, MagicSearchModel>> weak = remote.connection;
    // Copied for the handler, so that it does not read a member of this object on the SIP-core
    // thread when an answer arrives.
    const QString remoteAddress = mRemoteAddress;
    remote.connection->makeConnectToModel(
            &MagicSearchModel::searchResultsReceived,
            [this, remoteAddress, weak](const std::list<std::shared_ptr<talvio::SearchResult>> &results) {
                Thread::mustBeInTalvioThread(sFunctionName);
                // The contacts are asked first, as the search may have made one known for this
                // address; after that the first result's friend is taken, and later results are
                // not looked at. The name is the friend's, or without a friend the display name in
                // the result's address. If that is empty, even for a friend, the user name in the
                // address is the last resort.
                std::shared_ptr<talvio::Friend> found = ToolModel::findFriendByAddress(remoteAddress);
                auto first = results.empty() ? nullptr : results.front();
                if (!found && first) found = first->getFriend();
                QString name;
                auto address = first ? first->getAddress() : nullptr;
                if (found)
                    name = Utils::fromCoreString(found->getName());
                else if (address)
                    name = Utils::fromCoreString(address->getDisplayName());
                if (name.isEmpty() && address) name = Utils::fromCoreString(address->getUsername());
                // The weak pointer gives nothing once this object has let its searches go, and
                // there is then nobody to post to. An empty name is dropped too, so it cannot
                // replace the one already shown or use up the one answer that counts.
                auto connection = weak.toStrongRef();
                if (name.isEmpty() || !connection) return;
                connection->invokeToCore([this, name]() {
                    Thread::mustBeInMainThread(sFunctionName);
                    // The first directory that names the caller names it; another one's answer changes nothing.
                    if (std::exchange(mRemoteNamed, true)) return;
                    setRemoteName(name);
                });
            });
    // Started last, with the listener registered and the handler connected, so that no answer can
    // come in unheard.
    remote.model->search(filter, sources, TalvioEnums::MagicSearchAggregation::Friend, -1);
}

void CallCore::setStatus(TalvioEnums::CallStatus status) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mStatus, status)) emit statusChanged(status);
}

void CallCore::setDir(TalvioEnums::CallDir dir) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mDir, dir)) emit dirChanged(dir);
}

void CallCore::setState(TalvioEnums::CallState state) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mState, state)) emit stateChanged(state);
}

void CallCore::setLastErrorMessage(const QString &message) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mLastErrorMessage, message)) emit lastErrorMessageChanged();
}

void CallCore::setDuration(int duration) {
    if (mDuration == duration) return;
    mDuration = duration;
    // Updated before durationChanged goes out, so whoever reacts to the duration already sees the
    // right isStarted. From 0 to 1 both signals are emitted, from 1 to 2 only the duration's.
    setIsStarted(duration > 0);
    emit durationChanged(duration);
}

void CallCore::setQuality(float quality) {
    if (storeChanged(mQuality, quality)) emit qualityChanged(quality);
}

void CallCore::setSpeakerMuted(bool muted) {
    if (storeChanged(mSpeakerMuted, muted)) emit speakerMutedChanged();
}

void CallCore::setMicrophoneMuted(bool muted) {
    if (storeChanged(mMicrophoneMuted, muted)) emit microphoneMutedChanged();
}

void CallCore::setPaused(bool paused) {
    if (storeChanged(mPaused, paused)) emit pausedChanged();
}

void CallCore::setRemoteName(const QString &name) {
    if (storeChanged(mRemoteName, name)) emit remoteNameChanged();
}

// securityUpdated is shared by the verified flag, the mismatch, the encryption and the ZRTP
// algorithms. A single change of encryption can therefore emit it several times, and a receiver
// has to read all of these values again, not guess which one moved.
void CallCore::setTokenVerified(bool verified) {
    if (storeChanged(mTokenVerified, verified)) emit securityUpdated();
}

void CallCore::setIsMismatch(bool mismatch) {
    if (storeChanged(mIsMismatch, mismatch)) emit securityUpdated();
}

void CallCore::setTokenCheckFailed(bool failed) {
    if (storeChanged(mTokenCheckFailed, failed)) emit tokenCheckFailedChanged();
}

TalvioEnums::MediaEncryption CallCore::getEncryption() const { return mEncryption; }

void CallCore::setEncryption(TalvioEnums::MediaEncryption encryption) {
    if (storeChanged(mEncryption, encryption)) emit securityUpdated();
}

QString CallCore::getEncryptionString() const {
    // The text depends on mEncryption and on mZrtpStats together, so a change of either has to
    // signal securityUpdated. The switch has no default, which lets a compiler warn about a new
    // encryption without a name; the empty string below is for a value outside the cases.
    switch (mEncryption) {
        case TalvioEnums::MediaEncryption::None:
            return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "media_encryption_none"), "None");
        case TalvioEnums::MediaEncryption::Srtp:
            return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "media_encryption_srtp"), "SRTP");
        case TalvioEnums::MediaEncryption::Zrtp:
            // Post-quantum only when the negotiated key agreement is.
            return mZrtpStats.isPostQuantum
                           ? translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "media_encryption_post_quantum"),
                                          "Post quantum ZRTP")
                           : translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "media_encryption_zrtp"), "ZRTP");
        case TalvioEnums::MediaEncryption::Dtls:
            return translatedOr("CallCore", QT_TRANSLATE_NOOP("CallCore", "media_encryption_dtls"), "DTLS");
    }
    return QString();
}

void CallCore::setConferenceSecurityLevel(TalvioEnums::ConferenceSecurityLevel level) {
    if (storeChanged(mConferenceSecurityLevel, level)) emit conferenceSecurityLevelChanged();
}

void CallCore::setLocalToken(const QString &token) {
    if (storeChanged(mLocalToken, token)) emit localTokenChanged();
}

void CallCore::setRemoteTokens(const QStringList &tokens) {
    if (mRemoteTokens == tokens) return;
    // The short authentication string is never logged: only how many choices there are.
    qInfo() << "set zrtp remote tokens:" << tokens.size() << "choices";
    mRemoteTokens = tokens;
    emit remoteTokensChanged();
}

// The end notice is made available again before the comparison, not after it. A share that moves
// from one window to another may report true twice in a row; the second is no change of the field
// but still gets its own notice.
void CallCore::setIsScreenSharing(bool sharing) {
    // A share that starts will have its own end told.
    if (sharing) mScreenSharingEndTold = false;
    if (storeChanged(mIsScreenSharing, sharing)) emit isScreenSharingChanged();
}

void CallCore::setRemoteVideoEnabled(bool enabled) {
    if (storeChanged(mRemoteVideoEnabled, enabled)) emit remoteVideoEnabledChanged(enabled);
}

void CallCore::setLocalVideoEnabled(bool enabled) {
    if (mLocalVideoEnabled == enabled) return;
    mLocalVideoEnabled = enabled;
    qDebug() << "LocalVideoEnabled: " << enabled;
    emit localVideoEnabledChanged();
}

void CallCore::setCameraEnabled(bool enabled) {
    if (mCameraEnabled == enabled) return;
    mCameraEnabled = enabled;
    qDebug() << "CameraEnabled: " << enabled;
    emit cameraEnabledChanged();
}

void CallCore::setRecording(bool recording) {
    if (storeChanged(mRecording, recording)) emit recordingChanged();
}

void CallCore::setRemoteAudioMissing(bool missing) {
    if (storeChanged(mRemoteAudioMissing, missing)) emit remoteAudioMissingChanged();
}

void CallCore::setRemoteRecording(bool recording) {
    if (storeChanged(mRemoteRecording, recording)) emit remoteRecordingChanged();
}

void CallCore::setRecordable(bool recordable) {
    if (storeChanged(mRecordable, recordable)) emit recordableChanged();
}

void CallCore::setMicrophoneVolume(float volume) {
    if (storeChanged(mMicroVolume, volume)) emit microphoneVolumeChanged();
}

void CallCore::setTransferState(TalvioEnums::CallState state, const QString &failure) {
    // Both values have to be stored whatever the other did. Written as one condition, the or would
    // skip the second store as soon as the first had changed. A second Error with another text
    // keeps the state but still signals, so the new text is shown.
    const bool failureChanged = storeChanged(mTransferFailure, failure);
    if (storeChanged(mTransferState, state) || failureChanged) emit transferStateChanged();
}

// Each call makes a new wrapper around the same shared ConferenceCore, so two calls give different
// pointers to one conference, and no copy of it is kept here. Without a conference the result is
// null.
ConferenceGui *CallCore::getConferenceGui() const { return mConference ? new ConferenceGui(mConference) : nullptr; }

void CallCore::setConference(const QSharedPointer<ConferenceCore> &conference) {
    Thread::mustBeInMainThread(sFunctionName);
    if (mConference == conference) return;
    // Both links to the previous conference are dropped before the new one is stored. Left in
    // place, a conference the call has left would go on showing its refusals here, and each change
    // would add another pair. The first time, the connections are empty and disconnecting them
    // does nothing.
    disconnect(mConferenceSharingConnection);
    disconnect(mConferenceSharingRefusedConnection);
    mConference = conference;
    // The conference's share of the user's screen, started, will have its own end told.
    if (conference) {
        mConferenceSharingConnection =
                connect(conference.get(), &ConferenceCore::isLocalScreenSharingChanged, this, [this]() {
                    // The signal comes for both the start and the end of a share, and only the
                    // start clears the flag. Clearing it at the end too would let the second
                    // report of the same end show another notice.
                    if (mConference && mConference->isLocalScreenSharing()) mScreenSharingEndTold = false;
                });
        // A share asked from the calls window that the conference cannot start: told there, as the call's own.
        mConferenceSharingRefusedConnection = connect(conference.get(), &ConferenceCore::screenSharingRefused, this,
                                                      &CallCore::showScreenSharingRefused);
    }
    qDebug() << "[CallCore] Set conference : " << conference.get();
    // Set before conferenceChanged, so that a receiver finds the flag and the conference in
    // agreement. The stateChanged handler sets the same flag from the call itself; the setter
    // drops the repeat.
    setIsConference(conference != nullptr);
    emit conferenceChanged();
}

void CallCore::setIsConference(bool isConference) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mIsConference, isConference)) emit isConferenceChanged();
}

void CallCore::setConferenceVideoLayout(TalvioEnums::ConferenceLayout layout) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mConferenceVideoLayout, layout)) emit conferenceVideoLayoutChanged();
}

void CallCore::setZrtpStats(const ZrtpStats &stats) {
    if (mZrtpStats == stats) return;
    mZrtpStats = stats;
    emit zrtpStatsChanged();
    emit securityUpdated(); // the encryption's name follows the key agreement
}

void CallCore::setAudioStats(const AudioStats &stats) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mAudioStats, stats)) emit audioStatsChanged();
}

void CallCore::setVideoStats(const VideoStats &stats) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChanged(mVideoStats, stats)) emit videoStatsChanged();
}

// The constructor and setDuration derive this value from the duration by the same rule, so the
// flag turns false again if the duration returns to 0.
void CallCore::setIsStarted(bool started) {
    if (storeChanged(mIsStarted, started)) emit isStartedChanged();
}

// Makes a new wrapper for each call, as getConferenceGui does, all sharing one descriptor core. It
// goes out as a plain QObject, the type that lSetVideoSourceDescriptor accepts and casts back, so
// the GUI can hand the same object in again to start sharing what it describes.
QObject *CallCore::getVideoSourceDescriptorGui() const {
    return mVideoSourceDescriptor ? new VideoSourceDescriptorGui(mVideoSourceDescriptor) : nullptr;
}
