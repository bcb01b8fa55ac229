/*
 * Mirrors a conference of the SIP core into an object that the GUI thread can read and bind to.
 * The constructor takes a first snapshot on the SIP-core thread, setSelf() then subscribes to the
 * model, and create() finally moves the object to the GUI thread. From then on an event is read on
 * the model's side, copied into plain values or cores, and handed through toCore to a setter,
 * which signals only a real change. Requests go the other way through invokeToModel. ConferenceGui
 * is the thin handle that shares such a core with QML.
 */
#include "conference/ConferenceCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/GuiThread.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/conference_params.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(ConferenceCore)
DEFINE_ABSTRACT_OBJECT(ConferenceGui)

namespace {
// Returns true only when the field took a new value, which the setters below use as their
// condition to emit. Writing an equal value thus stays silent and cannot start a loop of bindings.
template <class T> bool storeChangedValue(T &field, const T &value) {
    if (field == value) return false;
    field = value;
    return true;
}

// The device shown as speaking when the conference names none and has several: its first device that is not the
// user's own; null (the shown one stays) otherwise.
QSharedPointer<ParticipantDeviceCore> firstRemoteDevice(const std::shared_ptr<talvio::Conference> &conference) {
    const auto devices = conference->getParticipantDeviceList();
    // Fewer than two devices give null even if the only one belongs to somebody else.
    if (devices.size() < 2) return nullptr;
    for (const auto &device : devices)
        if (!ToolModel::isMe(device->getAddress())) return ParticipantDeviceCore::create(device);
    return nullptr;
}

} // namespace

// The three steps after the null check depend on their order. The connection needs a shared
// pointer to the core, so it cannot be made in the constructor, and it is in place before the core
// changes threads. The custom deleter replaces a plain delete, because the last reference may be
// dropped on another thread than the one the core lives on.
QSharedPointer<ConferenceCore> ConferenceCore::create(const std::shared_ptr<talvio::Conference> &conference) {
    if (!conference) return nullptr;
    QSharedPointer<ConferenceCore> core(new ConferenceCore(conference), &deleteLaterWhileRunning);
    core->setSelf(core);
    moveToGuiThread(core.get());
    return core;
}

// Fields are set directly, without signals, since nobody can be connected yet. The conference must
// not be null here: create() checks it beforehand, this constructor does not.
ConferenceCore::ConferenceCore(const std::shared_ptr<talvio::Conference> &conference)
    : mStartDate(QDateTime::currentDateTime()) {
    // Registered so that a queued connection can carry the state as a signal argument between
    // threads.
    qRegisterMetaType<talvio::Conference::State>();
    // Shared pointers decide the lifetime of the core, so the QML garbage collector must not
    // delete it when a handle returns it as a bare pointer.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(getClassName());
    // The model comes first because the two screen sharing flags below are read from it.
    mConferenceModel = ConferenceModel::create(conference);
    mSubject = Utils::fromCoreString(conference->getSubject());
    mParticipantDeviceCount = ConferenceModel::countDevices(conference);
    if (auto speaker = conference->getActiveSpeakerParticipantDevice())
        mActiveSpeakerDevice = ParticipantDeviceCore::create(speaker);
    mIsLocalScreenSharing = mConferenceModel->isLocalScreenSharing();
    mIsScreenSharingEnabled = mConferenceModel->isScreenSharingEnabled();
    mIsRecording = conference->isRecording();
    // Read once: no handler in setSelf() updates the chat flag, which fits its CONSTANT property.
    // Without current parameters it stays false.
    if (auto params = conference->getCurrentParams()) mIsChatEnabled = params->chatEnabled();
    mIsHostedByServer = conference->getCall() != nullptr;
    mIsIn = conference->isIn();
    auto me = conference->getMe();
    // A conference may have no address yet; the URI then stays empty until the Created handler in
    // setSelf() stores one.
    if (auto address = conference->getConferenceAddress()) mUri = Utils::fromCoreString(address->asStringUriOnly());
    if (me) mMe = ParticipantCore::create(me, true);
}

// Must run on the main thread. The connection is cut first, so that the model's events stop
// reaching this core while it is being torn down, and only then is the model told to drop its
// listener. Both pointers are tested because a core whose setSelf() never ran has no connection.
ConferenceCore::~ConferenceCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mConferenceModelConnection) mConferenceModelConnection->cut();
    if (mConferenceModel) emit mConferenceModel->removeListener();
}

// Wires both directions; create() calls it once, after the constructor has made the model. The
// handlers follow one pattern: read from the conference or the model first, capture the results by
// value, then let toCore run the part that touches the members of this core.
void ConferenceCore::setSelf(QSharedPointer<ConferenceCore> me) {
    mConferenceModelConnection = SafeConnection<ConferenceCore, ConferenceModel>::create(me, mConferenceModel);
    auto connection = mConferenceModelConnection;
    auto toCore = [this](std::function<void()> work) { mConferenceModelConnection->invokeToCore(std::move(work)); };
    // The local user's administrator right as the conference has it now (a server gives it with its first list of
    // participants, after the conference was made): read with each change of that list.
    auto refreshMe = [this, toCore]() {
        // The monitored conference may be gone, or have no local participant; the last known right
        // is kept then.
        auto conference = mConferenceModel->getMonitor();
        auto me = conference ? conference->getMe() : nullptr;
        if (!me) return;
        const bool admin = me->isAdmin();
        toCore([this, admin]() {
            // An unchanged right ends here, so calling this on every change of the list costs no
            // extra signal.
            if (!mMe || mMe->isAdmin() == admin) return;
            mMe->setIsAdmin(admin);
            emit participantAdminStatusChanged();
        });
    };
    // A reported speaker, even none, replaces the shown one: nobody speaking shows no speaker.
    connection->makeConnectToModel(&ConferenceModel::activeSpeakerParticipantDevice,
                                   [this, toCore](const std::shared_ptr<talvio::Conference> &,
                                                  const std::shared_ptr<talvio::ParticipantDevice> &device) {
                                       // The device core is made before the hop, while the talvio
                                       // device may be read; the GUI side only receives the
                                       // finished core.
                                       auto core = device ? ParticipantDeviceCore::create(device) : nullptr;
                                       toCore([this, core]() { setActiveSpeakerDevice(core); });
                                   });
    connection->makeConnectToModel(
            &ConferenceModel::conferenceStateChanged,
            [this, toCore](const std::shared_ptr<talvio::Conference> &conference, talvio::Conference::State state) {
                // The count is taken now and captured as a number, so the queued work does not
                // have to ask the model from the other thread.
                const int count = mConferenceModel->getParticipantDeviceCount();
                toCore([this, count]() { setParticipantDeviceCount(count); });
                // Only the Created state looks for a speaker. The one the conference names wins
                // over the first remote device.
                if (state == talvio::Conference::State::Created && conference) {
                    if (auto speaker = conference->getActiveSpeakerParticipantDevice()) {
                        auto core = ParticipantDeviceCore::create(speaker);
                        auto address = conference->getConferenceAddress();
                        // Turned into a QString here, so no talvio address crosses to the GUI
                        // thread.
                        const QString uri = address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
                        toCore([this, core, uri]() {
                            setActiveSpeakerDevice(core);
                            mUri = uri;
                            emit conferenceUriChanged();
                        });
                    } else if (auto core = firstRemoteDevice(conference)) {
                        toCore([this, core]() { setActiveSpeakerDevice(core); });
                    }
                }
                emit conferenceStateChanged(state);
            });
    connection->makeConnectToModel(
            &ConferenceModel::participantDeviceCountChanged,
            [this, toCore, refreshMe](const std::shared_ptr<talvio::Conference> &conference, int count) {
                refreshMe();
                // Three cases in order: the named speaker, else the first remote device, else a
                // check of the one shown. With the user and device B present and no named speaker,
                // B is shown. When B leaves, one device remains, firstRemoteDevice() gives null,
                // and B, missing from the list of present addresses, is cleared.
                if (auto speaker = conference ? conference->getActiveSpeakerParticipantDevice() : nullptr) {
                    auto core = ParticipantDeviceCore::create(speaker);
                    toCore([this, core]() { setActiveSpeakerDevice(core); });
                } else if (auto core = conference ? firstRemoteDevice(conference) : nullptr) {
                    toCore([this, core]() { setActiveSpeakerDevice(core); });
                } else {
                    // A speaker shown whose device has left is shown no more.
                    QStringList present;
                    // Without a conference the list stays empty, so whichever speaker is shown
                    // gets cleared.
                    if (conference)
                        for (const auto &device : conference->getParticipantDeviceList())
                            if (auto address = device->getAddress())
                                present << Utils::fromCoreString(address->asStringUriOnly());
                    toCore([this, present]() {
                        if (mActiveSpeakerDevice && !present.contains(mActiveSpeakerDevice->getAddress()))
                            setActiveSpeakerDevice(nullptr);
                    });
                }
                // Handed over after the speaker work, in all three cases, with the count the
                // signal brought.
                toCore([this, count]() { setParticipantDeviceCount(count); });
            });
    // A server sends its conference's subject after the call is answered, with no call state change to carry it.
    connection->makeConnectToModel(&ConferenceModel::subjectChanged, [this, toCore](const std::string &subject) {
        // Converted before the hop, since the string is only a reference for the duration of this
        // call.
        const QString text = Utils::fromCoreString(subject);
        toCore([this, text]() { setSubject(text); });
    });
    // The flag in the signal is ignored and the model asked instead, so the core stores what the
    // model holds at this moment. The next handler does the same.
    connection->makeConnectToModel(&ConferenceModel::isLocalScreenSharingChanged, [this, toCore](bool) {
        const bool sharing = mConferenceModel->isLocalScreenSharing();
        toCore([this, sharing]() { setIsLocalScreenSharing(sharing); });
    });
    connection->makeConnectToModel(&ConferenceModel::isScreenSharingEnabledChanged, [this, toCore](bool) {
        const bool enabled = mConferenceModel->isScreenSharingEnabled();
        toCore([this, enabled]() { setIsScreenSharingEnabled(enabled); });
    });
    // Only passes the request on. No flag is changed in advance: the result comes back through the
    // two handlers above, or through screenSharingRefused when the share cannot start.
    connection->makeConnectToCore(&ConferenceCore::lToggleScreenSharing, [this]() {
        mConferenceModelConnection->invokeToModel([this]() { mConferenceModel->toggleScreenSharing(); });
    });
    connection->makeConnectToModel(&ConferenceModel::screenSharingRefused, [this, toCore](const QString &reason) {
        toCore([this, reason]() { emit screenSharingRefused(reason); });
    });
    connection->makeConnectToModel(&ConferenceModel::participantAdded,
                                   [this, toCore, refreshMe](const std::shared_ptr<talvio::Participant> &) {
                                       // Called before the signal is handed over, so that a new
                                       // administrator right is on its way to the core first.
                                       refreshMe();
                                       toCore([this]() { emit participantAdded(); });
                                   });
    connection->makeConnectToModel(&ConferenceModel::participantRemoved,
                                   [this, toCore](const std::shared_ptr<const talvio::Participant> &) {
                                       toCore([this]() { emit participantRemoved(); });
                                   });
    connection->makeConnectToModel(&ConferenceModel::participantAdminStatusChanged,
                                   [this, toCore, refreshMe](const std::shared_ptr<const talvio::Participant> &) {
                                       refreshMe();
                                       toCore([this]() { emit participantAdminStatusChanged(); });
                                   });
    // The user's own device entering or leaving a conference mixed here (the other devices tell their own listeners).
    connection->makeConnectToModel(&ConferenceModel::participantDeviceStateChanged,
                                   [this, toCore](const std::shared_ptr<talvio::Conference> &conference,
                                                  const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                                  talvio::ParticipantDevice::State state) {
                                       auto me = conference ? conference->getMe() : nullptr;
                                       auto address = device ? device->getAddress() : nullptr;
                                       // A missing participant, device or address cannot be
                                       // matched, so the event is dropped and mIsIn keeps its
                                       // value.
                                       if (!me || !me->getAddress() || !address ||
                                           !me->getAddress()->weakEqual(address))
                                           return;
                                       // Present is the only state that counts as being in; any
                                       // other one sets mIsIn to false.
                                       const bool in = state == talvio::ParticipantDevice::State::Present;
                                       toCore([this, in]() {
                                           mIsIn = in;
                                           emit ownDeviceStateChanged();
                                       });
                                   });
    connection->makeConnectToModel(&ConferenceModel::participantDeviceAdded,
                                   [this, toCore](const std::shared_ptr<talvio::ParticipantDevice> &device) {
                                       // The lambda holds its own shared pointer, which keeps the
                                       // device alive until the signal has been emitted, even if
                                       // the conference lets go of it meanwhile.
                                       toCore([this, device]() { emit participantDeviceAdded(device); });
                                   });
    connection->makeConnectToModel(&ConferenceModel::participantDeviceRemoved,
                                   [this, toCore](const std::shared_ptr<const talvio::ParticipantDevice> &device) {
                                       toCore([this, device]() { emit participantDeviceRemoved(device); });
                                   });
}

QObject *ConferenceCore::getActiveSpeakerDeviceGui() const {
    return mActiveSpeakerDevice ? new ParticipantDeviceGui(mActiveSpeakerDevice) : nullptr;
}

void ConferenceCore::setActiveSpeakerDevice(const QSharedPointer<ParticipantDeviceCore> &device) {
    // Compares the pointers, not the addresses: two cores over the same device count as a change,
    // while setting null twice signals once.
    if (mActiveSpeakerDevice == device) return;
    mActiveSpeakerDevice = device;
    qDebug().noquote() << log().arg(QStringLiteral("Changing active speaker device to %1")
                                            .arg(device ? device->getAddress() : QStringLiteral("None")));
    emit activeSpeakerDeviceChanged();
}

QObject *ConferenceCore::getMeGui() const { return new ParticipantGui(mMe); }

// Like the two screen sharing setters, it checks the thread before touching the field, because the
// signal runs directly connected slots on the calling thread.
void ConferenceCore::setIsReady(bool ready) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChangedValue(mIsReady, ready)) emit isReadyChanged();
}

void ConferenceCore::setRecording(bool recording) {
    if (storeChangedValue(mIsRecording, recording)) emit isRecordingChanged();
}

// The subject can arrive from the call core as well as from the model; whichever comes second with
// the same text emits nothing.
void ConferenceCore::setSubject(const QString &subject) {
    if (storeChangedValue(mSubject, subject)) emit subjectChanged();
}

void ConferenceCore::setIsLocalScreenSharing(bool sharing) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChangedValue(mIsLocalScreenSharing, sharing)) emit isLocalScreenSharingChanged();
}

void ConferenceCore::setIsScreenSharingEnabled(bool enabled) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChangedValue(mIsScreenSharingEnabled, enabled)) emit isScreenSharingEnabledChanged();
}

// Both the state handler and the device count handler end here, often with the same number, and
// only the first of two equal counts is signalled.
void ConferenceCore::setParticipantDeviceCount(int count) {
    if (storeChangedValue(mParticipantDeviceCount, count)) emit participantDeviceCountChanged();
}

ConferenceGui::ConferenceGui() {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

// The garbage collector deletes the handle, which releases just one share of the core; the core
// lives on while others hold it. Moving the handle lets it be made on another thread and still be
// used and destroyed on the GUI thread.
ConferenceGui::ConferenceGui(QSharedPointer<ConferenceCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ConferenceGui::~ConferenceGui() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    qDebug() << "[ConferenceGui] delete" << this;
}
