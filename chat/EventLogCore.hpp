#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <functional>
#include <memory>

class ChatMessageCore;
class ChatMessageGui;
class EventLogModel;
namespace talvio {
class CallLog;
class ChatRoom;
class EventLog;
} // namespace talvio

// One entry of a conversation's history, built on the SIP-core thread and never changed afterwards: a message (its
// ChatMessageCore), a call (the call history entry) or a notice of the room with its translated text.
class EventLogCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatMessageCore.hpp")
    Q_PROPERTY(TalvioEnums::EventLogType type READ getType CONSTANT)
    Q_PROPERTY(ChatMessageGui *chatMessageGui READ getChatMessageGui CONSTANT)
    Q_PROPERTY(QObject *callLog READ getCallHistoryCorePointer CONSTANT)
    Q_PROPERTY(bool important READ isImportant CONSTANT)
    Q_PROPERTY(bool handled READ isHandled CONSTANT)
    Q_PROPERTY(QString eventDetails READ getEventDetails CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ getTimestamp CONSTANT)

public:
    // Builds the entry of a call log (the call history keeps those cores); installed by the application, which
    // knows the call classes.
    using CallHistoryFactory = std::function<QSharedPointer<QObject>(const std::shared_ptr<talvio::CallLog> &)>;
    static void setCallHistoryFactory(CallHistoryFactory factory);

    // SIP-core thread: the entry (with the core of its message), handed to the GUI thread. Null for a null event.
    static QSharedPointer<EventLogCore> create(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                               const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    // SIP-core thread: whether the entry of this event would be shown (notices of groups, ephemeral settings and
    // security downgrades); false for messages.
    static bool isEventHandled(const std::shared_ptr<const talvio::EventLog> &eventLog,
                               const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    EventLogCore(const std::shared_ptr<const talvio::EventLog> &eventLog,
                 const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    ~EventLogCore() override;

    QString getEventLogId() const { return mEventLogId; }
    QSharedPointer<ChatMessageCore> getChatMessageCore() const { return mChatMessageCore; }
    ChatMessageCore *getChatMessageCorePointer() const { return mChatMessageCore.get(); }
    // A new wrapper at every call (QML owns it); null without a message.
    ChatMessageGui *getChatMessageGui() const;
    QSharedPointer<QObject> getCallHistoryCore() const { return mCallHistoryCore; }
    QObject *getCallHistoryCorePointer() const { return mCallHistoryCore.get(); }
    std::shared_ptr<EventLogModel> getModel() const { return mEventLogModel; }
    // The SIP core's event (its identity: the same event is the same object).
    std::shared_ptr<const talvio::EventLog> getEventLog() const;
    QDateTime getTimestamp() const { return mTimestamp; }
    TalvioEnums::EventLogType getType() const { return mType; }
    bool isHandled() const { return mHandled; }
    bool isImportant() const { return mImportant; }
    bool isEphemeralEvent() const { return mEphemeralEvent; }
    QString getEventDetails() const { return mEventDetails; }

private:
    void computeEventDetails(const std::shared_ptr<const talvio::EventLog> &eventLog,
                             const std::shared_ptr<talvio::ChatRoom> &chatRoom);

    QString mEventLogId;
    QSharedPointer<ChatMessageCore> mChatMessageCore;
    QSharedPointer<QObject> mCallHistoryCore;
    TalvioEnums::EventLogType mType = TalvioEnums::EventLogType::None;
    bool mHandled = false;
    bool mImportant = false;
    bool mEphemeralEvent = false;
    QString mEventDetails;
    QDateTime mTimestamp;
    std::shared_ptr<EventLogModel> mEventLogModel;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a history entry; QML owns it, it shares its core.
class EventLogGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(EventLogCore *core READ getCore CONSTANT)

public:
    explicit EventLogGui(QSharedPointer<EventLogCore> core);
    ~EventLogGui() override;
    EventLogCore *getCore() const { return mCore.get(); }

    QSharedPointer<EventLogCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
