#include "conference/ConferenceCore.hpp"

#include "bridge/Thread.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/GuiThread.hpp"
#include "conference/ParticipantCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(ConferenceCore)
DEFINE_ABSTRACT_OBJECT(ConferenceGui)

namespace {
template <class T> bool storeChangedValue(T &field, const T &value) {
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

QSharedPointer<ConferenceCore> ConferenceCore::create(const std::shared_ptr<talvio::Conference> &conference) {
    if (!conference) return nullptr;
    QSharedPointer<ConferenceCore> core(new ConferenceCore(conference), &QObject::deleteLater);
    core->setSelf(core);
    moveToGuiThread(core.get());
    return core;
}

// The SIP core's conferences have no subject, recording, address or current parameters to read yet: the subject
// comes from the call core, and the recording flag, the chat flag and the uri start empty.
ConferenceCore::ConferenceCore(const std::shared_ptr<talvio::Conference> &conference)
    : mStartDate(QDateTime::currentDateTime()) {
    qRegisterMetaType<talvio::Conference::State>();
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(getClassName());
    mConferenceModel = ConferenceModel::create(conference);
    mParticipantDeviceCount = mConferenceModel->getParticipantDeviceCount();
    mIsLocalScreenSharing = mConferenceModel->isLocalScreenSharing();
    mIsScreenSharingEnabled = mConferenceModel->isScreenSharingEnabled();
    if (auto me = conference->getMe()) mMe = ParticipantCore::create(me);
}

ConferenceCore::~ConferenceCore() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mConferenceModel) emit mConferenceModel->removeListener();
}

void ConferenceCore::setSelf(QSharedPointer<ConferenceCore> me) {
    mConferenceModelConnection = SafeConnection<ConferenceCore, ConferenceModel>::create(me, mConferenceModel);
    auto connection = mConferenceModelConnection;
    auto toCore = [this](std::function<void()> work) { mConferenceModelConnection->invokeToCore(std::move(work)); };
    connection->makeConnectToModel(
            &ConferenceModel::conferenceStateChanged,
            [this, toCore](const std::shared_ptr<talvio::Conference> &, talvio::Conference::State state) {
                const int count = mConferenceModel->getParticipantDeviceCount();
                toCore([this, count]() { setParticipantDeviceCount(count); });
                emit conferenceStateChanged(state);
            });
    connection->makeConnectToModel(&ConferenceModel::participantDeviceCountChanged,
                                   [this, toCore](const std::shared_ptr<talvio::Conference> &, int count) {
                                       toCore([this, count]() { setParticipantDeviceCount(count); });
                                   });
    connection->makeConnectToModel(&ConferenceModel::isLocalScreenSharingChanged, [this, toCore](bool) {
        const bool sharing = mConferenceModel->isLocalScreenSharing();
        toCore([this, sharing]() { setIsLocalScreenSharing(sharing); });
    });
    connection->makeConnectToModel(&ConferenceModel::isScreenSharingEnabledChanged, [this, toCore](bool) {
        const bool enabled = mConferenceModel->isScreenSharingEnabled();
        toCore([this, enabled]() { setIsScreenSharingEnabled(enabled); });
    });
    connection->makeConnectToCore(&ConferenceCore::lToggleScreenSharing, [this]() {
        mConferenceModelConnection->invokeToModel([this]() { mConferenceModel->toggleScreenSharing(); });
    });
    connection->makeConnectToModel(&ConferenceModel::participantAdded,
                                   [this, toCore](const std::shared_ptr<talvio::Participant> &) {
                                       toCore([this]() { emit participantAdded(); });
                                   });
    connection->makeConnectToModel(&ConferenceModel::participantRemoved,
                                   [this, toCore](const std::shared_ptr<const talvio::Participant> &) {
                                       toCore([this]() { emit participantRemoved(); });
                                   });
}

QObject *ConferenceCore::getMeGui() const { return new ParticipantGui(mMe); }

void ConferenceCore::setIsReady(bool ready) {
    Thread::mustBeInMainThread(sFunctionName);
    if (storeChangedValue(mIsReady, ready)) emit isReadyChanged();
}

void ConferenceCore::setRecording(bool recording) {
    if (storeChangedValue(mIsRecording, recording)) emit isRecordingChanged();
}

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

void ConferenceCore::setParticipantDeviceCount(int count) {
    if (storeChangedValue(mParticipantDeviceCount, count)) emit participantDeviceCountChanged();
}

ConferenceGui::ConferenceGui() {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ConferenceGui::ConferenceGui(QSharedPointer<ConferenceCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ConferenceGui::~ConferenceGui() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    qDebug() << "[ConferenceGui] delete" << this;
}
