#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class ChatCore;
class ChatGui;
class ChatList;

// The conversations newest first (by last update) while no filter text is set; the filter text is searched by the
// SIP core through the list. QML creates it; it makes its own list, which the page may replace (model), the own list
// then let go.
class ChatProxy : public SortFilterProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatCore.hpp")
    Q_MOC_INCLUDE("chat/ChatGui.hpp")
    Q_PROPERTY(QAbstractItemModel *model READ sourceModel WRITE setModel NOTIFY modelChanged)
    // Counts the changes of the rows' shared titles and persons: a binding that asks sharesIdentity reads it, so that
    // it is evaluated again when an answer may have changed.
    Q_PROPERTY(int identityChanges READ getIdentityChanges NOTIFY identitiesChanged)

public:
    explicit ChatProxy(QObject *parent = nullptr);
    ~ChatProxy() override;

    void setSourceModel(QAbstractItemModel *model) override;
    // The model a page gives (the application's conversations): the proxy's own list goes, so that it does not make
    // and follow every conversation a second time, unseen.
    void setModel(QAbstractItemModel *model);
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    Q_INVOKABLE int findChatIndex(ChatGui *chatGui);
    Q_INVOKABLE bool addChatInList(ChatGui *chatGui);
    // Whether another row has the conversation's title or person (ChatList::sharesIdentity): a look-up.
    Q_INVOKABLE bool sharesIdentity(ChatCore *chat) const;
    int getIdentityChanges() const { return mIdentityChanges; }

Q_SIGNALS:
    void chatAdded(ChatGui *chat);
    void modelChanged();
    void identitiesChanged();

private:
    QSharedPointer<ChatList> mList;
    int mIdentityChanges = 0;

    DECLARE_ABSTRACT_OBJECT
};
