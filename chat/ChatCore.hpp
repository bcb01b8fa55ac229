#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/EventLogCore.hpp"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class ContactFollowers;
class ChatModel;
class CoreModel;
class ParticipantCore;
namespace talvio {
class ChatMessage;
class ChatRoom;
class Friend;
} // namespace talvio

// One conversation (a talvio::ChatRoom) as the interface sees it, on the GUI thread: title, addresses, avatar text,
// unread count, last message, participants, state, permissions, ephemeral and mute settings, composing user. Every
// request (l...) crosses to its ChatModel on the SIP-core thread; every change of the room comes back from it.
class ChatCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conference/ParticipantCore.hpp")
    Q_PROPERTY(QString title READ getTitle WRITE setTitle NOTIFY titleChanged)
    // A group made here gets its final identifier once the conference server gives the room its address.
    Q_PROPERTY(QString identifier READ getIdentifier NOTIFY identifierChanged)
    // A server-backed one-to-one room learns its peer once its conference is joined.
    Q_PROPERTY(QString peerAddress READ getPeerAddress NOTIFY peerAddressChanged)
    // Known once the room exists: a group made here gets it from the conference server.
    Q_PROPERTY(QString chatRoomAddress READ getChatRoomAddress NOTIFY chatRoomAddressChanged)
    Q_PROPERTY(QString avatarUri READ getAvatarUri WRITE setAvatarUri NOTIFY avatarUriChanged)
    Q_PROPERTY(QDateTime lastUpdatedTime READ getLastUpdatedTime WRITE setLastUpdatedTime NOTIFY lastUpdatedTimeChanged)
    Q_PROPERTY(QString lastMessageText READ getLastMessageText NOTIFY lastMessageChanged)
    Q_PROPERTY(ChatMessageGui *lastMessage READ getLastMessage NOTIFY lastMessageChanged)
    Q_PROPERTY(TalvioEnums::ChatMessageState lastMessageState READ getLastMessageState NOTIFY lastMessageChanged)
    Q_PROPERTY(TalvioEnums::ChatRoomState state READ getState NOTIFY chatRoomStateChanged)
    Q_PROPERTY(int unreadMessagesCount READ getUnreadMessagesCount WRITE setUnreadMessagesCount NOTIFY
                       unreadMessagesCountChanged)
    Q_PROPERTY(QString composingName READ getComposingName WRITE setComposingName NOTIFY composingUserChanged)
    Q_PROPERTY(QString composingAddress READ getComposingAddress WRITE setComposingAddress NOTIFY composingUserChanged)
    Q_PROPERTY(bool isGroupChat READ isGroupChat CONSTANT)
    Q_PROPERTY(bool isEncrypted READ isEncrypted CONSTANT)
    Q_PROPERTY(bool isReadOnly READ isReadOnly WRITE setIsReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(bool isSecured READ isSecured WRITE setIsSecured NOTIFY isSecuredChanged)
    Q_PROPERTY(bool isBasic READ isBasic CONSTANT)
    Q_PROPERTY(QString sendingText READ getSendingText WRITE setSendingText NOTIFY sendingTextChanged)
    Q_PROPERTY(bool ephemeralEnabled READ isEphemeralEnabled NOTIFY ephemeralEnabledChanged)
    Q_PROPERTY(
            int ephemeralLifetime READ getEphemeralLifetime WRITE lSetEphemeralLifetime NOTIFY ephemeralLifetimeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE lSetMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool meAdmin READ getMeAdmin WRITE setMeAdmin NOTIFY meAdminChanged)
    Q_PROPERTY(QVariantList participants READ getParticipantsGui NOTIFY participantsChanged)
    Q_PROPERTY(QStringList participantsAddresses READ getParticipantsAddresses WRITE lSetParticipantsAddresses NOTIFY
                       participantsChanged)
    Q_PROPERTY(QList<QSharedPointer<ChatMessageContentCore>> fileList READ getFileList NOTIFY fileListChanged)

public:
    // SIP-core thread: the core of the room with its model (registered as the room's listener) and link, handed to
    // the GUI thread. Null for a null room.
    static QSharedPointer<ChatCore> create(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    explicit ChatCore(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    ~ChatCore() override;
    void setSelf(QSharedPointer<ChatCore> me);

    // SIP-core thread: one participant core per participant of the room, then the local user's.
    QList<QSharedPointer<ParticipantCore>> buildParticipants(const std::shared_ptr<talvio::ChatRoom> &chatRoom) const;
    // SIP-core thread: refreshes title and avatar text when the contact is this conversation's peer.
    void updateInfo(const std::shared_ptr<talvio::Friend> &contact, bool isRemoval);
    bool computeIsSecured() const;

    std::shared_ptr<ChatModel> getModel() const { return mChatModel; }
    QString getLocalAddress() const { return mLocalAddress; }
    QList<QSharedPointer<ParticipantCore>> getParticipants() const { return mParticipants; }
    QSharedPointer<ChatMessageCore> getLastMessageCore() const { return mLastMessage; }

    QString getTitle() const { return mTitle; }
    void setTitle(const QString &title);
    // Read on both threads (the chat list looks conversations up on the SIP-core thread).
    QString getIdentifier() const;
    void setIdentifier(const QString &identifier);
    // Called with the conversation by every read of an identifier, while it reads; null (the program's) calls
    // nothing. A test holds a read of the SIP-core thread there and sees a write wait for it.
    static void setIdentifierReadObserver(void (*observer)(const ChatCore *chat));
    QString getPeerAddress() const { return mPeerAddress; }
    QString getChatRoomAddress() const { return mChatRoomAddress; }
    QString getAvatarUri() const { return mAvatarUri; }
    void setAvatarUri(const QString &avatarUri);
    QDateTime getLastUpdatedTime() const { return mLastUpdatedTime; }
    void setLastUpdatedTime(const QDateTime &time);
    QString getLastMessageText() const;
    ChatMessageGui *getLastMessage() const;
    TalvioEnums::ChatMessageState getLastMessageState() const;
    void setLastMessage(QSharedPointer<ChatMessageCore> message);
    TalvioEnums::ChatRoomState getState() const { return mState; }
    void setState(TalvioEnums::ChatRoomState state);
    int getUnreadMessagesCount() const { return mUnreadMessagesCount; }
    void setUnreadMessagesCount(int count);
    QString getComposingName() const { return mComposingName; }
    void setComposingName(const QString &name);
    QString getComposingAddress() const { return mComposingAddress; }
    void setComposingAddress(const QString &address);
    bool isGroupChat() const { return mIsGroupChat; }
    bool isEncrypted() const { return mIsEncrypted; }
    bool isReadOnly() const { return mIsReadOnly; }
    void setIsReadOnly(bool readOnly);
    bool isSecured() const { return mIsSecured; }
    void setIsSecured(bool secured);
    bool isBasic() const { return mIsBasic; }
    QString getSendingText() const { return mSendingText; }
    void setSendingText(const QString &text);
    bool isEphemeralEnabled() const { return mEphemeralEnabled; }
    int getEphemeralLifetime() const { return mEphemeralLifetime; }
    bool isMuted() const { return mMuted; }
    bool getMeAdmin() const { return mMeAdmin; }
    void setMeAdmin(bool admin);
    QVariantList getParticipantsGui() const;
    QStringList getParticipantsAddresses() const;
    void setParticipants(QList<QSharedPointer<ParticipantCore>> participants);
    QList<QSharedPointer<ChatMessageContentCore>> getFileList() const { return mFileList; }
    void setFileList(QList<QSharedPointer<ChatMessageContentCore>> list);

    // A reply or an edit that did not go: refused at once, or an edit the other side refused. What the user wrote is
    // kept here, with the conversation, until a composer shows this conversation and takes it back (whatever
    // conversation was on screen when the refusal came). GUI thread.
    struct RefusedComposition {
        QSharedPointer<ChatMessageCore> message; // the message answered or edited
        bool editing = false;
        QString text;
        QStringList files; // local paths
    };
    void keepRefusedComposition(const RefusedComposition &composition);
    // The oldest composition kept ({"message": ChatMessageGui, "editing", "text", "files"}), taken away; an empty map
    // when none is left.
    Q_INVOKABLE QVariantMap takeRefusedComposition();
    Q_INVOKABLE bool hasRefusedComposition() const { return !mRefusedCompositions.isEmpty(); }

Q_SIGNALS:
    void messageOpen();
    void lastUpdatedTimeChanged(QDateTime time);
    void lastMessageChanged();
    void titleChanged(QString title);
    void unreadMessagesCountChanged(int count);
    void eventListCleared();
    void eventsInserted(QList<QSharedPointer<EventLogCore>> list);
    void avatarUriChanged();
    void deleted();
    void composingUserChanged();
    void chatRoomStateChanged();
    void readOnlyChanged();
    void sendingTextChanged(QString text);
    void mutedChanged();
    void ephemeralEnabledChanged();
    void ephemeralLifetimeChanged();
    void meAdminChanged();
    void participantsChanged();
    void chatRoomAddressChanged();
    void peerAddressChanged();
    void identifierChanged();
    void fileListChanged();
    void isSecuredChanged();
    void conferenceJoined();
    void participantAddressesChanged(bool success);
    // A reply or an edit was refused (nothing of it reached the other side): keepRefusedComposition holds it.
    void composedMessageRefused();
    // Requests.
    void lDeleteMessage(ChatMessageGui *message);
    void lDelete();
    void lDeleteHistory();
    void lMarkAsRead();
    void lUpdateLastMessage();
    void lUpdateUnreadCount();
    void lUpdateLastUpdatedTime();
    void lSendTextMessage(QString message);
    void lSendMessage(QString message, QVariantList files);
    // Voice messages are sent through the message itself (lSend of the voice message's ChatMessageCore).
    void lSendVoiceMessage();
    void lCompose();
    void lLeave();
    void lSetMuted(bool muted);
    void lSetEphemeralLifetime(int time);
    void lSetSubject(QString subject);
    void lRemoveParticipant(QString sipAddress);
    void lSetParticipantsAddresses(QStringList addresses);
    void lToggleParticipantAdminStatus(QString sipAddress);

private:
    // The peer address as the SIP-core thread reads it (updateInfo, the chat list's alias test); written on the
    // SIP-core thread before the move and by the conference-joined flow, under the lock.
    QString getPeerAddressForModel() const;
    void setPeerAddressForModel(const QString &address);
    // Refuses a request that needs a writable conversation; true when refused.
    bool refuseWhileReadOnly(const char *request);
    // SIP-core thread: true (and the user told, the flag set) when the room is read-only by the rule as it stands.
    bool refuseReadOnlyRoom(const char *request);
    // Refuses a request of group conversations on another conversation; true when refused.
    bool refuseOutsideGroup(const char *request);
    // SIP-core thread: sends a message made for this room and inserts its history entry; nothing when null.
    void sendAndInsert(const std::shared_ptr<talvio::ChatMessage> &chatMessage);

    // The connections setSelf makes, one group of requests and notifications each, in this order.
    void connectHistory();
    void connectRoomState();
    void connectEvents();
    void connectReading();
    void connectSending();
    void connectComposing();
    void connectMuteAndEphemeral();
    void connectParticipants();
    void connectContacts(const QSharedPointer<ChatCore> &me);

    QDateTime mLastUpdatedTime;
    QString mPeerAddress;
    QString mChatRoomAddress;
    QString mTitle;
    QString mIdentifier;
    QString mAvatarUri;
    QString mSendingText;
    int mUnreadMessagesCount = 0;
    QString mComposingName;
    QString mComposingAddress;
    QString mLocalAddress;
    bool mIsGroupChat = false;
    bool mIsEncrypted = false;
    bool mIsReadOnly = false;
    bool mEphemeralEnabled = false;
    bool mIsSecured = false;
    bool mIsBasic = false;
    int mEphemeralLifetime = 0;
    QList<QSharedPointer<ChatMessageContentCore>> mFileList;
    QList<RefusedComposition> mRefusedCompositions;
    bool mMuted = false;
    bool mMeAdmin = false;
    QList<QSharedPointer<ParticipantCore>> mParticipants;
    TalvioEnums::ChatRoomState mState = TalvioEnums::ChatRoomState::None;
    std::shared_ptr<ChatModel> mChatModel;
    QSharedPointer<ChatMessageCore> mLastMessage;
    mutable QMutex mPeerAddressMutex;
    mutable QMutex mIdentifierMutex;
    QString mModelPeerAddress;
    QSharedPointer<SafeConnection<ChatCore, ChatModel>> mChatModelConnection;
    QSharedPointer<SafeConnection<ChatCore, CoreModel>> mCoreModelConnection;
    // The index that tells this conversation of its peer's contacts.
    std::weak_ptr<ContactFollowers> mContacts;

    DECLARE_ABSTRACT_OBJECT
};
