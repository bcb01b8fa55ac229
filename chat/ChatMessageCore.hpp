#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"
#include "chat/ImdnStatus.hpp"
#include "chat/Reaction.hpp"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ChatCore;
class ChatMessageContentCore;
class ChatMessageContentGui;
class ChatMessageModel;
namespace talvio {
class ChatMessage;
class ChatRoom;
class EventLog;
} // namespace talvio

// GUI-thread mirror of one chat message: texts, addresses and names, state, receipts per participant, reactions,
// reply and forward information, ephemeral countdown, contents, retraction and edition. It changes only through
// what its ChatMessageModel reports, and asks for changes through its requests (l...).
class ChatMessageCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime timestamp READ getTimestamp WRITE setTimestamp NOTIFY timestampChanged)
    Q_PROPERTY(QString text READ getText WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString utf8Text READ getUtf8Text CONSTANT)
    Q_PROPERTY(bool hasTextContent READ hasTextContent CONSTANT)
    Q_PROPERTY(QString peerAddress READ getPeerAddress CONSTANT)
    Q_PROPERTY(QString fromAddress READ getFromAddress CONSTANT)
    Q_PROPERTY(QString toAddress READ getToAddress CONSTANT)
    Q_PROPERTY(QString peerName READ getPeerName CONSTANT)
    Q_PROPERTY(QString fromName READ getFromName CONSTANT)
    Q_PROPERTY(QString totalReactionsLabel READ getTotalReactionsLabel CONSTANT)
    Q_PROPERTY(TalvioEnums::ChatMessageState messageState READ getMessageState WRITE setMessageState NOTIFY
                       messageStateChanged)
    Q_PROPERTY(bool isRemoteMessage READ isRemoteMessage CONSTANT)
    Q_PROPERTY(bool isFromChatGroup READ isFromChatGroup CONSTANT)
    Q_PROPERTY(bool isEphemeral READ isEphemeral CONSTANT)
    Q_PROPERTY(
            int ephemeralDuration READ getEphemeralDuration WRITE setEphemeralDuration NOTIFY ephemeralDurationChanged)
    Q_PROPERTY(bool isRead READ isRead WRITE setIsRead NOTIFY isReadChanged)
    Q_PROPERTY(QString ownReaction READ getOwnReaction WRITE setOwnReaction NOTIFY messageReactionChanged)
    Q_PROPERTY(QStringList imdnStatusListAsString READ getImdnStatusListAsString NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QList<ImdnStatus> imdnStatusList READ getImdnStatusList NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QVariantList imdnStatusAsSingletons READ getImdnStatusAsSingletons NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QList<Reaction> reactions READ getReactions WRITE setReactions NOTIFY messageReactionChanged)
    Q_PROPERTY(QList<QVariant> reactionsSingleton READ getReactionsSingleton NOTIFY singletonReactionMapChanged)
    Q_PROPERTY(QStringList reactionsSingletonAsStrings READ getReactionsSingletonAsStrings NOTIFY
                       singletonReactionMapChanged)
    Q_PROPERTY(bool isForward READ isForward CONSTANT)
    Q_PROPERTY(bool isReply READ isReply CONSTANT)
    Q_PROPERTY(QString replyText READ getReplyText CONSTANT)
    Q_PROPERTY(QString replyMessageId READ getReplyMessageId CONSTANT)
    Q_PROPERTY(QString repliedToName READ getRepliedToName CONSTANT)
    Q_PROPERTY(bool hasFileContent READ hasFileContent CONSTANT)
    Q_PROPERTY(bool isVoiceRecording READ isVoiceRecording CONSTANT)
    Q_PROPERTY(bool isCalendarInvite READ isCalendarInvite CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)
    // Both follow the message's delivery: a message sent now becomes editable and retractable once it reached the
    // other side.
    Q_PROPERTY(bool isRetractable READ isRetractable NOTIFY isRetractableChanged)
    Q_PROPERTY(bool isRetracted READ isRetracted NOTIFY isRetractedChanged)
    Q_PROPERTY(bool isEditable READ isEditable NOTIFY isEditableChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY edited)
    // What went wrong with the user's own message, in words ("" while nothing did): not delivered or not sent, and
    // why; or the last edit of it, refused by the other side.
    Q_PROPERTY(QString failureText READ getFailureText NOTIFY failureTextChanged)

public:
    // Why a message (or an edit of it) did not get there: a talvio::ChatMessage::Failure with the status and phrase
    // of the answer that refused it; kind 0 for none.
    struct Failure {
        int kind = 0;
        int status = 0;
        QString phrase;
        // The message's own (any thread that may read the message: the SIP-core thread).
        static Failure of(const talvio::ChatMessage &message);
        bool operator==(const Failure &other) const = default;
    };

    // SIP-core thread: the core of the message with its model and link, handed to the GUI thread. Null for a null
    // message.
    static QSharedPointer<ChatMessageCore> create(const std::shared_ptr<talvio::ChatMessage> &message);
    explicit ChatMessageCore(const std::shared_ptr<talvio::ChatMessage> &message);
    ~ChatMessageCore() override;
    void setSelf(QSharedPointer<ChatMessageCore> me);
    // The conversation object the message was made from (a message made here and sent later): its history takes the
    // message when it is sent, as the listed conversation of its room does. Any thread.
    void setChatCore(const QSharedPointer<ChatCore> &chat);
    // What puts a message sent for the first time into the histories that show it, installed by the conversation
    // class (which knows the history entries). Called on the SIP-core thread with the message's event, its room and
    // the conversation the message was made from (may be null); what it returns runs on the GUI thread while the
    // message lives.
    using FirstSendHandler = std::function<std::function<void()>(const std::shared_ptr<const talvio::EventLog> &,
                                                                 const std::shared_ptr<talvio::ChatRoom> &,
                                                                 const QWeakPointer<ChatCore> &)>;
    static void setFirstSendHandler(FirstSendHandler handler);

    // SIP-core thread: the receipts of the message, displayed first, then delivered to the user, delivered and not
    // delivered.
    static QList<ImdnStatus> computeDeliveryStatus(const std::shared_ptr<talvio::ChatMessage> &message);
    // The reaction groups of a list: one {"body", "count"} map per body, ordered by the last reaction of each.
    static QList<QVariant> groupReactions(const QList<Reaction> &reactions);

    std::shared_ptr<ChatMessageModel> getModel() const { return mChatMessageModel; }
    QString getMessageId() const { return mMessageId; }
    QList<QSharedPointer<ChatMessageContentCore>> getChatMessageContentList() const { return mChatMessageContentList; }
    Q_INVOKABLE ChatMessageContentGui *getVoiceRecordingContent() const;

    QDateTime getTimestamp() const { return mTimestamp; }
    void setTimestamp(const QDateTime &timestamp);
    QString getText() const { return mText; }
    void setText(const QString &text);
    QString getUtf8Text() const { return mUtf8Text; }
    bool hasTextContent() const { return mHasTextContent; }
    QString getPeerAddress() const { return mPeerAddress; }
    QString getFromAddress() const { return mFromAddress; }
    QString getToAddress() const { return mToAddress; }
    QString getPeerName() const { return mPeerName; }
    QString getFromName() const { return mFromName; }
    QString getTotalReactionsLabel() const { return mTotalReactionsLabel; }
    TalvioEnums::ChatMessageState getMessageState() const { return mMessageState; }
    void setMessageState(TalvioEnums::ChatMessageState state);
    bool isRemoteMessage() const { return mIsRemoteMessage; }
    bool isFromChatGroup() const { return mIsFromChatGroup; }
    bool isEphemeral() const { return mIsEphemeral; }
    int getEphemeralDuration() const { return mEphemeralDuration; }
    void setEphemeralDuration(int duration);
    bool isRead() const { return mIsRead; }
    void setIsRead(bool read);
    QString getOwnReaction() const { return mOwnReaction; }
    void setOwnReaction(const QString &reaction);
    QList<ImdnStatus> getImdnStatusList() const { return mImdnStatusList; }
    void setImdnStatusList(const QList<ImdnStatus> &list);
    QStringList getImdnStatusListAsString() const;
    QVariantList getImdnStatusAsSingletons() const;
    QList<Reaction> getReactions() const { return mReactions; }
    void setReactions(const QList<Reaction> &reactions);
    // Removes every reaction of that address.
    void removeReactionsFrom(const QString &address);
    void updateReactionsSingleton();
    QList<QVariant> getReactionsSingleton() const { return mReactionsSingleton; }
    QStringList getReactionsSingletonAsStrings() const;
    bool isForward() const { return mIsForward; }
    bool isReply() const { return mIsReply; }
    QString getReplyText() const { return mReplyText; }
    QString getReplyMessageId() const { return mReplyMessageId; }
    QString getRepliedToName() const { return mRepliedToName; }
    bool hasFileContent() const { return mHasFileContent; }
    bool isVoiceRecording() const { return mIsVoiceRecording; }
    bool isCalendarInvite() const { return mIsCalendarInvite; }
    bool isOutgoing() const { return mIsOutgoing; }
    bool isRetractable() const { return mIsRetractable; }
    bool isRetracted() const { return mIsRetracted; }
    void setRetracted();
    bool isEditable() const { return mIsEditable; }
    bool isEdited() const { return mIsEdited; }
    // The SIP core's rule after a change of the message's state (an outgoing message of a writable room).
    void setEditable(bool editable, bool retractable);
    // Why the message did not get there; none clears it.
    void setFailure(const Failure &failure);
    // Why the last edit of the message was refused; none: the edit went (or there was none).
    void setEditFailure(const Failure &failure);
    QString getFailureText() const;
    // The words for a failure: "Not delivered: ..." (or "Not sent: ..." for what never left, "Edit not delivered:
    // ..." for an edit), with the reason the failure and the answer give. "" for no failure in a state that is no
    // failure.
    static QString failureText(const Failure &failure, TalvioEnums::ChatMessageState state, bool edit);

Q_SIGNALS:
    void textChanged(QString text);
    void utf8TextChanged(QString text);
    void isReadChanged(bool read);
    void isRemoteMessageChanged(bool isRemote);
    void messageStateChanged();
    void imdnStatusListChanged();
    void timestampChanged();
    void messageReactionChanged();
    void singletonReactionMapChanged();
    void ephemeralDurationChanged(int duration);
    void isRetractedChanged();
    void isEditableChanged();
    void isRetractableChanged();
    void failureTextChanged();
    void edited();
    void lDelete();
    void deleted();
    void lRetract();
    void lMarkAsRead();
    void readChanged();
    void lSendReaction(QString reaction);
    void lRemoveReaction();
    void lSend(bool firstTime = true);

private:
    // The connections setSelf makes, by what they follow.
    void connectSendingAndDeletion();
    void connectDelivery();
    void connectReactions();
    void connectFileTransfer();

    QWeakPointer<ChatCore> mChatCore; // set once, before the message is handed to the GUI thread
    QString mText;
    QString mUtf8Text;
    bool mHasTextContent = false;
    QString mPeerAddress;
    QString mFromAddress;
    QString mToAddress;
    QString mFromName;
    QString mPeerName;
    QString mMessageId;
    QString mOwnReaction;
    QList<Reaction> mReactions;
    QList<ImdnStatus> mImdnStatusList;
    QList<QVariant> mReactionsSingleton;
    QDateTime mTimestamp;
    bool mIsRemoteMessage = false;
    bool mIsFromChatGroup = false;
    bool mIsRead = false;
    bool mIsForward = false;
    bool mIsReply = false;
    QString mReplyText;
    QString mReplyMessageId;
    QString mRepliedToName;
    bool mHasFileContent = false;
    bool mIsCalendarInvite = false;
    bool mIsVoiceRecording = false;
    bool mIsEphemeral = false;
    int mEphemeralDuration = 0;
    bool mIsRetractable = false;
    bool mIsRetracted = false;
    bool mIsEditable = false;
    bool mIsEdited = false;
    bool mIsOutgoing = false;
    Failure mFailure;
    Failure mEditFailure;
    QString mTotalReactionsLabel;
    TalvioEnums::ChatMessageState mMessageState = TalvioEnums::ChatMessageState::StateIdle;
    QList<QSharedPointer<ChatMessageContentCore>> mChatMessageContentList;
    QSharedPointer<ChatMessageContentCore> mVoiceRecordingContent;
    std::shared_ptr<ChatMessageModel> mChatMessageModel;
    QSharedPointer<SafeConnection<ChatMessageCore, ChatMessageModel>> mChatMessageModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a chat message; QML owns it, it shares its core.
class ChatMessageGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ChatMessageCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageGui(QSharedPointer<ChatMessageCore> core = nullptr);
    ~ChatMessageGui() override;
    ChatMessageCore *getCore() const { return mCore.get(); }

    QSharedPointer<ChatMessageCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
