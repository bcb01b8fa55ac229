/*
 * Orders a ChatList's rows for a view and relays the list's signals. Construction and setModel
 * both go through setSourceModel, which moves the connections from the old list to the new one.
 * The look-ups cast the current source on each call, so they follow a replaced list and answer -1
 * or false when there is none.
 */
#include "chat/ChatProxy.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"

DEFINE_ABSTRACT_OBJECT(ChatProxy)

ChatProxy::ChatProxy(QObject *parent) : SortFilterProxy() {
    Q_UNUSED(parent) // created by QML, which owns it
    mList = ChatList::create();
    setSourceModel(mList.get());
}

ChatProxy::~ChatProxy() = default;

void ChatProxy::setSourceModel(QAbstractItemModel *model) {
    if (auto old = qobject_cast<ChatList *>(sourceModel())) {
        disconnect(this, &SortFilterProxy::filterTextChanged, old, nullptr);
        disconnect(old, &ChatList::chatAdded, this, nullptr);
        disconnect(old, &QAbstractItemModel::dataChanged, this, nullptr);
        disconnect(old, &ChatList::identitiesChanged, this, nullptr);
    }
    auto list = qobject_cast<ChatList *>(model);
    if (list) {
        connect(this, &SortFilterProxy::filterTextChanged, list,
                [this, list]() { Q_EMIT list->filterChanged(getFilterText()); });
        connect(list, &ChatList::chatAdded, this, [this](QSharedPointer<ChatCore> chatCore) {
            if (chatCore) Q_EMIT chatAdded(new ChatGui(chatCore));
        });
        connect(list, &ChatList::identitiesChanged, this, [this]() {
            ++mIdentityChanges;
            Q_EMIT identitiesChanged();
        });
        // Emitted once the handlers above are connected, so that what the list announces in answer
        // reaches them.
        Q_EMIT list->lUpdate();
    }
    // A model that is not a ChatList arrives here as null and leaves the proxy without rows.
    QSortFilterProxyModel::setSourceModel(list);
    sort(0, Qt::AscendingOrder);
    Q_EMIT modelChanged();
    // Another list, other answers.
    ++mIdentityChanges;
    Q_EMIT identitiesChanged();
}

void ChatProxy::setModel(QAbstractItemModel *model) {
    if (model == sourceModel()) return;
    setSourceModel(model);
    // Let go after the switch: setSourceModel still disconnects from the old list.
    if (mList && model != mList.get()) mList.reset();
}

bool ChatProxy::sharesIdentity(ChatCore *chat) const {
    auto list = qobject_cast<ChatList *>(sourceModel());
    return list && list->sharesIdentity(chat);
}

bool ChatProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // With a filter text no row precedes another, and the stable sort keeps the list's own order.
    if (!getFilterText().isEmpty()) return false;
    auto list = qobject_cast<ChatList *>(sourceModel());
    if (!list) return false;
    auto leftChat = list->getAt(left.row()).objectCast<ChatCore>();
    auto rightChat = list->getAt(right.row()).objectCast<ChatCore>();
    if (!leftChat || !rightChat) return false;
    const QDateTime leftTime = leftChat->getLastUpdatedTime();
    const QDateTime rightTime = rightChat->getLastUpdatedTime();
    // Equal times keep the list's order, however the rows were moved before.
    if (leftTime == rightTime) return left.row() < right.row();
    // Later counts as less, so the ascending sort puts 10:05 above 10:00.
    return leftTime > rightTime;
}

int ChatProxy::findChatIndex(ChatGui *chatGui) {
    auto list = qobject_cast<ChatList *>(sourceModel());
    if (!list) return -1;
    const int row = list->findChatIndex(chatGui);
    if (row < 0) return -1;
    // List row 4 may be shown as row 0; a row the proxy filters out maps to an invalid index,
    // whose row is -1.
    return mapFromSource(list->index(row, 0)).row();
}

bool ChatProxy::addChatInList(ChatGui *chatGui) {
    auto list = qobject_cast<ChatList *>(sourceModel());
    if (!list || !chatGui) return false;
    return list->addChatInList(chatGui->mCore, true);
}
