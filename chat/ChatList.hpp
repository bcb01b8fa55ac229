#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QHash>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <memory>

class ChatCore;
class ChatGui;
class CoreModel;
namespace talvio {
class Account;
class ChatRoom;
class Core;
} // namespace talvio

// The conversations of the default account, one row per ChatCore (rows hand QML a new ChatGui). Filled from the
// SIP core (a full refresh), then added to as conversations get messages, reactions or are created. A conversation
// of one of the PBX's alias domains ("domain_aliases" of section "app") whose user has a conversation on the
// account's own domain is that conversation's alias and is not listed.
class ChatList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ChatList> create();
    explicit ChatList(QObject *parent = nullptr);
    ~ChatList() override;
    void setSelf(QSharedPointer<ChatList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Empties the list (the SIP core stopped).
    using ListProxy::resetData;
    void resetData() override;

    // The conversation of the list with that identifier; null when the list has none. Any thread.
    QSharedPointer<ChatCore> findChatByIdentifier(const QString &identifier) const;
    int findChatIndex(ChatGui *chatGui) const;
    // Adds a conversation not listed yet (announced with chatAdded when select is true); false when refused.
    bool addChatInList(QSharedPointer<ChatCore> chatCore, bool select);
    // The one conversation object of that room: the listed one, one that lives on elsewhere (the open one, one made
    // for the user and shown before the list has it, as a group still waiting for its server), else a new one, known
    // to the list at once, so that a refresh or a lookup that runs before the GUI thread has listed it takes the same
    // object. made, when given, tells whether it is new. SIP-core thread.
    QSharedPointer<ChatCore> chatOfRoom(const std::shared_ptr<talvio::ChatRoom> &room, bool *made = nullptr);

    // Whether a room is to be listed among the rooms of the account (SIP-core thread): its state is settled
    // (not being created or terminated), it has no meeting, and it is no alias of another room of the list.
    static bool isListable(const std::shared_ptr<talvio::ChatRoom> &room,
                           const std::list<std::shared_ptr<talvio::ChatRoom>> &rooms,
                           const std::shared_ptr<talvio::Account> &account, const QStringList &aliasDomains,
                           bool *isAlias = nullptr);

    // Whether another listed conversation has the same title as this one, or is with the same person (one person
    // under two addresses, with and without a port, titled "Bob" and "bob"): each row of them then names its
    // address. The list counts the titles and persons of its rows as they come, go and change, so that the answer
    // costs a look-up, not a walk of every row (a row asked it of each other row whenever the list changed: with a
    // user's thousands of conversations, millions of reads per change). False for a conversation not listed. GUI
    // thread.
    bool sharesIdentity(const ChatCore *chat) const;
    // The person a one-to-one conversation is with: the user and domain of its address, whatever its scheme, port and
    // parameters, the domain in lower case; "" for a group or an address without a user.
    static QString personOf(const ChatCore *chat);

signals:
    void lUpdate();
    void filterChanged(QString filter);
    void chatAdded(QSharedPointer<ChatCore> chatCore);
    void chatUpdated();
    // The answer of sharesIdentity may have changed for some of the rows.
    void identitiesChanged();

private:
    QString getFilter() const;
    void addStep(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room, bool select);
    void connectItem(const QSharedPointer<ChatCore> &chat);
    void disconnectItem(const QSharedPointer<ChatCore> &chat);
    void refreshRow(ChatCore *chat);
    void applyRefresh(const QList<QSharedPointer<ChatCore>> &chats);
    // A refresh's conversations made a page at a time, each page a step of the SIP-core thread of its own. SIP-core
    // thread.
    struct Refresh;
    void makeChats(const std::shared_ptr<Refresh> &refresh);
    // The conversation of that room, listed or still alive since the list knew it; null when none. Any thread.
    QSharedPointer<ChatCore> findChatOfRoom(const std::shared_ptr<talvio::ChatRoom> &room) const;
    // Knows the conversation object from now on, for as long as it lives. Any thread.
    void hold(const QSharedPointer<ChatCore> &chat);

    // What was written to a conversation and not sent, by room identifier: a conversation object made again for the
    // same room (a search hid it, the account changed and came back) takes it up. GUI thread.
    QHash<QString, QString> mDrafts;
    QObject *mDraftsContext = nullptr; // the receiver of the drafts' connections, which outlive a row's own
    void followDraft(ChatCore *chat);

    // The title and person each row is counted under, and how many rows have each title and each person. GUI thread.
    struct Identity {
        QString title;
        QString person;
        QMetaObject::Connection titleConnection;
        QMetaObject::Connection peerConnection;
    };
    QHash<const ChatCore *, Identity> mIdentities;
    QHash<QString, int> mTitleCounts;
    QHash<QString, int> mPersonCounts;
    // Counts a row in (following its title and address) or out; true when the answer of a row may have changed: a
    // title or person shared by one row more or less, or the row's own answer is yes.
    bool countIdentity(ChatCore *chat);
    bool forgetIdentity(const ChatCore *chat);
    // The rows counted again, after a reset.
    void countAllIdentities();
    void followIdentities();

    // The conversations listed while a full refresh is made: its rows are the rooms it listed as it began, and these
    // came after (a message of a new peer); applied, it keeps them. GUI thread.
    QList<QSharedPointer<ChatCore>> mAddedWhileUpdating;

    mutable QMutex mMutex; // the rows' snapshot and the filter, read from the SIP-core thread
    QString mFilter;
    QList<QSharedPointer<ChatCore>> mSnapshot;
    // Every conversation object the list has held, made or been given and that is still alive (the open one may be
    // filtered out): a room listed again gets the same object back. Under mMutex.
    QList<QWeakPointer<ChatCore>> mHeld;
    QSharedPointer<SafeConnection<ChatList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
