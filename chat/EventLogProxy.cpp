/*
 * Puts the conversation history in front of QML: calls go down to the EventLogList it owns, and
 * the list's signals come back up with their rows translated. Searches answer by signal, not by
 * return value: foundMessagById or an error popup for an identifier, indexWithFilterFound for a
 * text. Without a list, calls do nothing or return a neutral value. The setters of the limit and
 * the initial count call each other, so each stores its value first.
 */
#include "chat/EventLogProxy.hpp"

#include "chat/ChatGui.hpp"
#include "chat/ChatPopup.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogList.hpp"
#include "utils/Utils.hpp"

DEFINE_ABSTRACT_OBJECT(EventLogProxy)

EventLogProxy::EventLogProxy(QObject *parent) : QSortFilterProxyModel(parent) {
    mList = EventLogList::create();
    // The base class keeps only a bare pointer to its source; mList is what keeps the list alive.
    setSourceModel(mList.get());
    connect(this, &QAbstractItemModel::rowsInserted, this, &EventLogProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &EventLogProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &EventLogProxy::countChanged);
}

EventLogProxy::~EventLogProxy() = default;

EventLogList *EventLogProxy::sourceList() const { return qobject_cast<EventLogList *>(sourceModel()); }

void EventLogProxy::setSourceModel(QAbstractItemModel *model) {
    // The old list is looked up before the base class replaces the source, and both directions are
    // cut: its signals to this proxy and the step sent to it.
    if (auto old = sourceList()) {
        disconnect(old, nullptr, this, nullptr);
        disconnect(this, nullptr, old, nullptr);
    }
    if (auto list = qobject_cast<EventLogList *>(model)) {
        connect(this, &EventLogProxy::displayItemsStepChanged, list,
                [this, list]() { list->setDisplayItemsStep(mDisplayItemsStep); });
        connect(list, &EventLogList::messageWithFilterFound, this, [this](int listRow) {
            const int row = toProxyRow(listRow);
            // A miss comes as -1 and is passed on as such, but must not reach loadUntil: with the
            // limit at -1 and a step of 5 it would set a limit of 4.
            if (listRow != -1) loadUntil(row);
            Q_EMIT indexWithFilterFound(row);
        });
        connect(list, &EventLogList::foundMessagById, this, [this](int listRow) {
            if (listRow == -1) {
                showChatPopup(tr("info_popup_error_title"), tr("info_popup_reply_message_not_found_error"), false);
                return;
            }
            const int row = toProxyRow(listRow);
            loadUntil(row);
            qInfo().noquote() << log().arg("Found index by id, request highlight at index") << row;
            Q_EMIT foundMessagById(row);
        });
        connect(list, &EventLogList::eventInsertedByUser, this,
                [this](int listRow) { Q_EMIT eventInsertedByUser(toProxyRow(listRow)); });
        connect(list, &EventLogList::modelUpdated, this, &EventLogProxy::modelUpdated);
        connect(list, &EventLogList::lacksNewestChanged, this, &EventLogProxy::lacksNewestChanged);
        connect(list, &EventLogList::olderLoadingChanged, this, &EventLogProxy::olderLoadingChanged);
        connect(list, &EventLogList::chatGuiChanged, this, &EventLogProxy::chatGuiChanged);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

int EventLogProxy::getCount() const { return rowCount(); }

bool EventLogProxy::getOlderLoading() const {
    auto list = sourceList();
    return list && list->olderLoading();
}

bool EventLogProxy::getLacksNewest() const {
    auto list = sourceList();
    return list && list->lacksNewest();
}

int EventLogProxy::toListRow(int proxyRow) const {
    if (proxyRow < 0 || proxyRow >= rowCount()) return -1;
    return mapToSource(index(proxyRow, 0)).row();
}

int EventLogProxy::toProxyRow(int listRow) const {
    auto list = sourceList();
    if (!list || listRow < 0 || listRow >= list->rowCount()) return -1;
    return mapFromSource(list->index(listRow, 0)).row();
}

ChatGui *EventLogProxy::getChatGui() const {
    auto list = sourceList();
    return list ? list->getChatGui() : nullptr;
}

void EventLogProxy::setChatGui(ChatGui *chatGui) {
    auto list = sourceList();
    if (!list) return;
    auto core = chatGui ? chatGui->mCore : nullptr;
    auto current = list->getChatCore();
    // Another wrapper of the same conversation changes nothing. Null on a list without a
    // conversation is let through, so the list is set even then.
    if (core == current && !(chatGui == nullptr && !current)) return;
    // Emitted while the list still holds the old conversation, so listeners can still read its
    // rows.
    Q_EMIT chatAboutToChange();
    list->setChatGui(chatGui);
}

// A negative limit means none. With 30 rows, a limit of 20 gives 20, while limits of 40 and 50
// both give 30, so going from one to the other needs no invalidate.
int EventLogProxy::getDisplayCount(int rows) const {
    return mMaxDisplayItems < 0 ? rows : std::min(rows, mMaxDisplayItems);
}

void EventLogProxy::setInitialDisplayItems(int value) {
    if (value == mInitialDisplayItems) return;
    mInitialDisplayItems = value;
    if (mMaxDisplayItems <= value) setMaxDisplayItems(value);
    if (mDisplayItemsStep <= 0) setDisplayItemsStep(value);
    Q_EMIT initialDisplayItemsChanged();
}

void EventLogProxy::setMaxDisplayItems(int value) {
    if (value == mMaxDisplayItems) return;
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    const int before = getDisplayCount(rows);
    mMaxDisplayItems = value;
    // Lowering the limit pulls the initial count down: with both at 20, a new limit of 10 sets the
    // initial count to 10, whose own call back here returns at once because the limit is already
    // 10.
    if (mInitialDisplayItems > value) setInitialDisplayItems(value);
    if (mDisplayItemsStep <= 0) setDisplayItemsStep(value);
    Q_EMIT maxDisplayItemsChanged();
    if (sourceModel() && getDisplayCount(rows) != before) invalidate();
}

void EventLogProxy::setDisplayItemsStep(int value) {
    if (value <= 0 || value == mDisplayItemsStep) return;
    mDisplayItemsStep = value;
    Q_EMIT displayItemsStepChanged();
}

void EventLogProxy::setFilterText(const QString &text) {
    if (text == mFilterText) return;
    // Kept for findIndexCorrespondingToFilter, which ignores requests while it is empty: set it
    // before searching.
    mFilterText = text;
    invalidateFilter();
    Q_EMIT filterTextChanged();
}

void EventLogProxy::displayMore() {
    if (auto list = sourceList()) list->displayMore();
}

void EventLogProxy::loadUntil(int index) {
    // Leaves a step of margin past the row: index 12 under a limit of 10 with a step of 5 gives
    // 17. An index below the limit changes nothing, so the limit never shrinks here.
    if (mMaxDisplayItems <= index) setMaxDisplayItems(index + mDisplayItemsStep);
}

EventLogGui *EventLogProxy::getEventAtIndex(int i) {
    auto list = sourceList();
    auto entry = list ? list->getEventCoreAt(toListRow(i)) : nullptr;
    // A new wrapper at each call; nothing here keeps it.
    return entry ? new EventLogGui(entry) : nullptr;
}

int EventLogProxy::findFirstUnreadIndex() {
    auto list = sourceList();
    if (!list) return 0;
    // Rows far back (the page around a search result) lack the newest entries: the newest page is loaded again, and
    // the view goes to its first unread message when it is there.
    if (list->lacksNewest()) Q_EMIT list->lUpdate();
    const int listRow = list->findFirstUnreadIndex();
    // Row 0, the newest entry, stands in when no unread message is on display.
    if (listRow == -1) return 0;
    const int row = toProxyRow(listRow);
    loadUntil(row);
    return row;
}

void EventLogProxy::markIndexAsRead(int proxyIndex) {
    if (auto list = sourceList()) list->markIndexAsRead(toListRow(proxyIndex));
}

void EventLogProxy::findIndexCorrespondingToFilter(int startIndex, bool forward, bool isFirstResearch) {
    auto list = sourceList();
    if (!list || mFilterText.isEmpty()) return;
    list->findIndexCorrespondingToFilter(mFilterText, toListRow(startIndex), forward, isFirstResearch);
}

void EventLogProxy::findChatMessageById(const QString &messageId) {
    if (auto list = sourceList()) list->findChatMessageById(messageId);
}
