/*
 * Turns an event of the SIP core into a snapshot that the GUI can read without going back to the
 * SIP-core thread. The constructor does the work there: it fills in the message, the call or the
 * notice text, and create then hands the finished object to the application's thread.
 * isEventHandled answers beforehand whether a notice would be shown, with the same conditions as
 * computeEventDetails, so a change to one switch has to be made in the other. EventLogGui is the
 * short-lived handle through which QML reaches a shared core.
 */
#include "chat/EventLogCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/InstalledHook.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/call_log.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/event_log.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMetaEnum>

DEFINE_ABSTRACT_OBJECT(EventLogCore)
DEFINE_ABSTRACT_OBJECT(EventLogGui)

namespace {
// One hook for the whole process, made at first use. Until a factory is installed, entries of
// calls are built without their call history object.
InstalledHook<EventLogCore::CallHistoryFactory> &callHistoryFactory() {
    static InstalledHook<EventLogCore::CallHistoryFactory> hook;
    return hook;
}

// A conference room that is also one-to-one is no group, and neither is a null room: their
// creation and termination give no notice.
bool isGroupRoom(const std::shared_ptr<talvio::ChatRoom> &room) {
    return room && !room->hasCapability(ChatModel::CapabilityOneToOne) &&
           room->hasCapability(ChatModel::CapabilityConference);
}
} // namespace

void EventLogCore::setCallHistoryFactory(CallHistoryFactory factory) {
    callHistoryFactory().install(std::move(factory));
}

QSharedPointer<EventLogCore> EventLogCore::create(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                                  const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!eventLog) return nullptr;
    // The last reference may be dropped on either thread; this deleter then runs in place of a
    // plain delete.
    QSharedPointer<EventLogCore> core(new EventLogCore(eventLog, chatRoom), &deleteLaterWhileRunning);
    // Qt lets an object be moved only from the thread it lives in, so this has to happen here,
    // once the constructor has filled everything in.
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

bool EventLogCore::isEventHandled(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                  const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    Thread::mustBeInTalvioThread(QStringLiteral("EventLogCore::isEventHandled"));
    if (!eventLog) return false;
    using Type = talvio::EventLog::Type;
    switch (eventLog->getType()) {
        case Type::ConferenceParticipantAdded:
        case Type::ConferenceParticipantRemoved:
        case Type::ConferenceParticipantSetAdmin:
        case Type::ConferenceParticipantUnsetAdmin:
        case Type::ConferenceSubjectChanged:
        case Type::ConferenceEphemeralMessageEnabled:
        case Type::ConferenceEphemeralMessageDisabled:
            return true;
        case Type::ConferenceEphemeralMessageLifetimeChanged:
            // A lifetime of 0 is not shown as a change; 86400 is.
            return eventLog->getEphemeralMessageLifetime() != 0;
        case Type::ConferenceSecurityEvent:
            return eventLog->getSecurityEventType() == talvio::EventLog::SecurityEventType::SecurityLevelDowngraded;
        case Type::ConferenceCreated:
        case Type::ConferenceTerminated:
            return isGroupRoom(chatRoom);
        default:
            return false;
    }
}

EventLogCore::EventLogCore(const std::shared_ptr<const talvio::EventLog> &eventLog,
                           const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    Thread::mustBeInTalvioThread(getClassName());
    // The shared pointers decide how long the core lives; the QML engine must not collect it while
    // they hold it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The members keep their defaults: type None, not handled, no identifier.
    if (!eventLog) return;
    mType = TalvioEnums::fromTalvio(eventLog->getType());
    mEventLogModel = Utils::makeQObject_ptr<EventLogModel>(eventLog);
    // The creation time is in seconds. It is widened before the multiplication, since 1700000000 s
    // makes 1700000000000 ms, more than 32 bits hold. A message replaces this value with its own
    // time below.
    mTimestamp = QDateTime::fromMSecsSinceEpoch(qint64(eventLog->getCreationTime()) * 1000);
    if (auto message = eventLog->getChatMessage()) {
        mChatMessageCore = ChatMessageCore::create(message);
        mEventLogId = Utils::fromCoreString(message->getMessageId());
        mTimestamp = QDateTime::fromSecsSinceEpoch(qint64(message->getTime()));
    } else if (auto callLog = eventLog->getCallLog()) {
        const CallHistoryFactory factory = callHistoryFactory().get();
        if (factory) mCallHistoryCore = factory(callLog);
        mEventLogId = Utils::fromCoreString(callLog->getCallId());
    }
    // Notices come here, and so does a message or call whose own identifier is empty. The
    // identifier made up for them is the type's name followed by the creation time in seconds, or
    // the time alone when the enum has no name for the type.
    if (mEventLogId.isEmpty()) {
        const char *key = QMetaEnum::fromType<TalvioEnums::EventLogType>().valueToKey(int(mType));
        mEventLogId = QString::fromLatin1(key ? key : "") + QString::number(qint64(eventLog->getCreationTime()));
        computeEventDetails(eventLog, chatRoom);
    }
}

EventLogCore::~EventLogCore() = default;

std::shared_ptr<const talvio::EventLog> EventLogCore::getEventLog() const {
    return mEventLogModel ? mEventLogModel->getEventLog() : nullptr;
}

ChatMessageGui *EventLogCore::getChatMessageGui() const {
    return mChatMessageCore ? new ChatMessageGui(mChatMessageCore) : nullptr;
}

// Needs a non-null event, which the constructor has checked, and runs before the core changes
// thread, so the members are written without a lock. Each case starts from "handled, not
// important, not ephemeral" and changes only what differs.
void EventLogCore::computeEventDetails(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                       const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    Thread::mustBeInTalvioThread(getClassName());
    mHandled = true;
    mImportant = false;
    mEphemeralEvent = false;
    auto participant = eventLog->getParticipantAddress();
    const QString participantName = ToolModel::getDisplayName(participant);
    const QString lifetime = Utils::getEphemeralFormatedTime(int(eventLog->getEphemeralMessageLifetime()));
    using Type = talvio::EventLog::Type;
    switch (eventLog->getType()) {
        case Type::ConferenceCreated:
            // The text is set even when the room is no group; mHandled alone keeps the notice out
            // of the list.
            mHandled = isGroupRoom(chatRoom);
            mEventDetails = tr("conference_created_event");
            break;
        case Type::ConferenceTerminated:
            mHandled = isGroupRoom(chatRoom);
            mImportant = true;
            mEventDetails = tr("conference_created_terminated");
            break;
        case Type::ConferenceParticipantAdded:
            mEventDetails = tr("conference_participant_added_event").arg(participantName);
            break;
        case Type::ConferenceParticipantRemoved:
            mImportant = true;
            mEventDetails = tr("conference_participant_removed_event").arg(participantName);
            break;
        case Type::ConferenceParticipantSetAdmin:
            mEventDetails = tr("conference_participant_set_admin_event").arg(participantName);
            break;
        case Type::ConferenceParticipantUnsetAdmin:
            mEventDetails = tr("conference_participant_unset_admin_event").arg(participantName);
            break;
        case Type::ConferenceSubjectChanged:
            mEventDetails = tr("conference_subject_changed_event").arg(Utils::fromCoreString(eventLog->getSubject()));
            break;
        case Type::ConferenceSecurityEvent:
            if (eventLog->getSecurityEventType() == talvio::EventLog::SecurityEventType::SecurityLevelDowngraded) {
                mImportant = true;
                // The device at fault is named when the event gives one, otherwise the
                // participant. With neither, the text stays empty.
                auto faulty = eventLog->getSecurityEventFaultyDeviceAddress();
                auto source = faulty ? faulty : participant;
                if (source) mEventDetails = tr("conference_security_event").arg(ToolModel::getDisplayName(source));
            } else {
                mHandled = false;
            }
            break;
        case Type::ConferenceEphemeralMessageLifetimeChanged:
            mHandled = eventLog->getEphemeralMessageLifetime() != 0;
            // EventLogList gives rows with this flag the "ephemeralEvent" type instead of "event".
            mEphemeralEvent = true;
            mEventDetails = tr("conference_ephemeral_message_lifetime_changed_event").arg(lifetime);
            break;
        case Type::ConferenceEphemeralMessageEnabled:
            mEphemeralEvent = true;
            mEventDetails = tr("conference_ephemeral_message_enabled_event").arg(lifetime);
            break;
        case Type::ConferenceEphemeralMessageDisabled:
            mImportant = true;
            mEphemeralEvent = true;
            mEventDetails = tr("conference_ephemeral_message_disabled_event");
            break;
        // A message without an identifier ends here too. It still makes a row, because
        // EventLogList accepts an event that has a message whatever this flag says.
        default:
            mHandled = false;
            break;
    }
}

// The QML engine deletes the handle when it collects it, which releases one reference to the core
// and leaves the core to its other holders. A handle made on the SIP-core thread is moved at once,
// because the destructor insists on the main thread.
EventLogGui::EventLogGui(QSharedPointer<EventLogCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

EventLogGui::~EventLogGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
