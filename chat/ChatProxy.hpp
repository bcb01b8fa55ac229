#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class ChatGui;
class ChatList;

// The conversations newest first (by last update) while no filter text is set; the filter text is searched by the
// SIP core through the list. QML creates it; it makes its own list, which the page may replace (model).
class ChatProxy : public SortFilterProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatGui.hpp")
    Q_PROPERTY(QAbstractItemModel *model READ sourceModel WRITE setSourceModel NOTIFY modelChanged)

public:
    explicit ChatProxy(QObject *parent = nullptr);
    ~ChatProxy() override;

    void setSourceModel(QAbstractItemModel *model) override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    Q_INVOKABLE int findChatIndex(ChatGui *chatGui);
    Q_INVOKABLE bool addChatInList(ChatGui *chatGui);

Q_SIGNALS:
    void chatAdded(ChatGui *chat);
    void modelChanged();

private:
    QSharedPointer<ChatList> mList;

    DECLARE_ABSTRACT_OBJECT
};
