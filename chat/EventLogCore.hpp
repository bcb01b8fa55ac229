#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class ChatMessageCore;
namespace talvio {
class ChatRoom;
class EventLog;
} // namespace talvio

// GUI-thread mirror of one entry of a conversation's history.
class EventLogCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TalvioEnums::EventLogType type READ getType CONSTANT)
    Q_PROPERTY(ChatMessageCore *chatMessage READ getChatMessageCorePointer CONSTANT)

public:
    // SIP-core thread: the entry (with the core of its message), handed to the GUI thread. Null for a null entry.
    static QSharedPointer<EventLogCore> create(const std::shared_ptr<const talvio::EventLog> &eventLog,
                                               const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    EventLogCore(const std::shared_ptr<const talvio::EventLog> &eventLog,
                 const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    ~EventLogCore() override;

    TalvioEnums::EventLogType getType() const { return mType; }
    QSharedPointer<ChatMessageCore> getChatMessageCore() const { return mChatMessageCore; }
    ChatMessageCore *getChatMessageCorePointer() const { return mChatMessageCore.get(); }
    std::shared_ptr<const talvio::EventLog> getEventLog() const { return mEventLog; }

private:
    TalvioEnums::EventLogType mType = TalvioEnums::EventLogType::None;
    QSharedPointer<ChatMessageCore> mChatMessageCore;
    std::shared_ptr<const talvio::EventLog> mEventLog;
    std::weak_ptr<talvio::ChatRoom> mChatRoom;

    DECLARE_ABSTRACT_OBJECT
};
