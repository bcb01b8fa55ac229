#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class ChatCore;
class ChatGui;

// The participants of one conversation (the room's, then the local user), following the conversation whenever
// they change. GUI thread only.
class ParticipantInfoList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ParticipantInfoList> create();
    explicit ParticipantInfoList(QObject *parent = nullptr);
    ~ParticipantInfoList() override;

    // Binds the list to a conversation (empty: to none) and takes its participants.
    void setChatCore(const QSharedPointer<ChatCore> &chatCore);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void rebuild();

    QSharedPointer<ChatCore> mChatCore;
    QMetaObject::Connection mParticipantsConnection;

    DECLARE_ABSTRACT_OBJECT
};

// The participants of the conversation given by chat, the local user first and the room's participants from the
// newest: what the mention picker of the composer lists. QML creates it.
class ParticipantInfoProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatGui.hpp")
    Q_PROPERTY(ChatGui *chat READ getChat WRITE setChat NOTIFY chatChanged)

public:
    explicit ParticipantInfoProxy(QObject *parent = nullptr);
    ~ParticipantInfoProxy() override;

    ChatGui *getChat() const;
    void setChat(ChatGui *chat);

Q_SIGNALS:
    void chatChanged();

private:
    // The list in reverse: the higher source row first.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    // QML owns the conversation's wrapper: held weakly.
    QPointer<ChatGui> mChat;
    QSharedPointer<ParticipantInfoList> mList;

    DECLARE_ABSTRACT_OBJECT
};
