#include "chat/EventLogList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/DropWatch.hpp"
#include "bridge/GradualRelease.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/event_log.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>

DEFINE_ABSTRACT_OBJECT(EventLogList)

namespace {
// The entries of events that make rows (messages and shown notices), in the reverse of the given order: newest
// first for a range given oldest first.
QList<QSharedPointer<EventLogCore>> acceptEvents(const std::list<std::shared_ptr<talvio::EventLog>> &events,
                                                 const std::shared_ptr<talvio::ChatRoom> &room) {
    QList<QSharedPointer<EventLogCore>> entries;
    for (const auto &event : events) {
        if (!event) continue;
        auto entry = EventLogCore::create(event, room);
        if (entry && (event->getChatMessage() || entry->isHandled())) entries.prepend(entry);
    }
    return entries;
}

bool sameEvent(const QSharedPointer<EventLogCore> &a, const QSharedPointer<EventLogCore> &b) {
    if (!a || !b) return false;
    if (a == b) return true;
    if (a->getEventLog() && a->getEventLog() == b->getEventLog()) return true;
    // A message is the same message whatever entry object stands for it.
    return a->getChatMessageCore() && b->getChatMessageCore() && !a->getEventLogId().isEmpty() &&
           a->getEventLogId() == b->getEventLogId();
}

std::shared_ptr<talvio::EventLog> mutableEvent(const std::shared_ptr<const talvio::EventLog> &event) {
    return std::const_pointer_cast<talvio::EventLog>(event);
}

// How many entries may lie between a found event and the rows for the rows to be loaded all the way to it; beyond,
// the rows become the page around it, so that a match far back costs a page, not the history down to it.
constexpr unsigned int ContiguousLoadLimit = 100;
// A window's newer page is asked once the view reads one of its first rows.
constexpr int NewerPageMargin = 5;

bool contains(const std::list<std::shared_ptr<talvio::EventLog>> &events,
              const std::shared_ptr<const talvio::EventLog> &event) {
    return event && std::find(events.begin(), events.end(), event) != events.end();
}
} // namespace

QSharedPointer<EventLogList> EventLogList::create() {
    auto list = QSharedPointer<EventLogList>(new EventLogList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

EventLogList::EventLogList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

EventLogList::~EventLogList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mCoreModelConnection) mCoreModelConnection->cut();
    // The rows' connections are theirs (see connectItem): they go as the rows do.
    replaceRows({});
}

void EventLogList::replaceRows(const QList<QSharedPointer<QObject>> &items) {
    auto old = mList;
    ListProxy::resetData(items);
    releaseGradually(std::move(old));
}

void EventLogList::connectAndReplaceRows(const QList<QSharedPointer<EventLogCore>> &entries) {
    QList<QSharedPointer<QObject>> items;
    for (const auto &entry : entries) {
        connectItem(entry);
        items.append(entry.objectCast<QObject>());
    }
    replaceRows(items);
}

void EventLogList::setSelf(QSharedPointer<EventLogList> me) {
    mReloadTimeout.setSingleShot(true);
    mReloadTimeout.setInterval(60000);
    // The rows of a late answer are still taken; only the pages asked meanwhile stop waiting for it.
    connect(&mReloadTimeout, &QTimer::timeout, this, [this]() {
        if (!mIsUpdating) return;
        qWarning().noquote() << log().arg("History reload still unanswered by the SIP core: no longer waited for");
        finishUpdating();
    });
    mCoreModelConnection = SafeConnection<EventLogList, CoreModel>::create(me, CoreModel::getInstance());
    connect(this, &EventLogList::lUpdate, this, &EventLogList::reload);
    connect(this, &EventLogList::filterChanged, this, &EventLogList::lUpdate);
    Q_EMIT lUpdate();
}

QHash<int, QByteArray> EventLogList::roleNames() const { return {{0, "modelData"}, {1, "eventType"}}; }

QVariant EventLogList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount())
        return QVariant();
    auto entry = mList.at(index.row()).objectCast<EventLogCore>();
    if (!entry) return QVariant();
    // The view reaches the newest rows of a window: the newer page comes next (asked from the event loop, not while
    // the view reads).
    if (mNewerMissing && !mNewerLoading && index.row() < NewerPageMargin) {
        mNewerLoading = true;
        QMetaObject::invokeMethod(const_cast<EventLogList *>(this), &EventLogList::loadNewerPage, Qt::QueuedConnection);
    }
    if (role == 0) return QVariant::fromValue(new EventLogGui(entry));
    if (role == 1) {
        if (entry->getChatMessageCore()) return QStringLiteral("chatMessage");
        if (entry->getCallHistoryCore()) return QStringLiteral("callLog");
        if (entry->isEphemeralEvent()) return QStringLiteral("ephemeralEvent");
        return QStringLiteral("event");
    }
    return QVariant();
}

void EventLogList::resetData() {
    ++mRowsGeneration; // the rows no longer act
    clearWindow();
    if (mList.isEmpty()) return;
    // The rows go as removed, not by a reset: a view resetting cancels the row it is making ahead of its place by that
    // row's index, and with no rows left Qt warns that it cancels a row no longer there (a history deleted while the
    // conversation's view made its rows).
    auto old = mList;
    beginRemoveRows(QModelIndex(), 0, int(mList.size()) - 1);
    mList.clear();
    endRemoveRows();
    releaseGradually(std::move(old));
}

void EventLogList::setChatCore(QSharedPointer<ChatCore> chatCore) {
    if (chatCore == mChatCore) return;
    if (mChatCore) {
        disconnect(mChatCore.get(), &ChatCore::eventsInserted, this, nullptr);
        disconnect(mChatCore.get(), &ChatCore::eventListCleared, this, nullptr);
    }
    mChatCore = chatCore;
    if (mChatCore) {
        connect(mChatCore.get(), &ChatCore::eventListCleared, this, [this]() { resetData(); });
        connect(mChatCore.get(), &ChatCore::eventsInserted, this, &EventLogList::insertEvents);
    }
    Q_EMIT lUpdate();
    Q_EMIT chatGuiChanged();
}

ChatGui *EventLogList::getChatGui() const { return mChatCore ? new ChatGui(mChatCore) : nullptr; }

void EventLogList::setChatGui(ChatGui *chatGui) { setChatCore(chatGui ? chatGui->mCore : nullptr); }

QSharedPointer<EventLogCore> EventLogList::getEventCoreAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return mList.at(row).objectCast<EventLogCore>();
}

void EventLogList::finishUpdating() {
    mReloadTimeout.stop();
    if (!mIsUpdating) return;
    mIsUpdating = false;
    Q_EMIT isUpdatingChanged();
    if (mReloadPending) {
        mReloadPending = false;
        mWaitingForUpdate.clear(); // the new reload starts afresh
        reload();
        return;
    }
    const auto waiting = std::exchange(mWaitingForUpdate, {});
    for (const auto &function : waiting)
        function();
}

void EventLogList::whenNotUpdating(std::function<void()> function) {
    if (mIsUpdating)
        mWaitingForUpdate.append(std::move(function));
    else
        function();
}

void EventLogList::reload() {
    Thread::mustBeInMainThread(log().arg(QStringLiteral("reload")));
    if (mIsUpdating) {
        mReloadPending = true;
        return;
    }
    mIsUpdating = true;
    Q_EMIT isUpdatingChanged();
    mReloadTimeout.start();
    ++mGeneration;
    ++mRowsGeneration;
    mInsertedDuringReload.clear();
    clearWindow();
    setOlderLoading(false);
    mOlderExhausted = false;
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection) {
        replaceRows({});
        mConsumed = 0;
        mSizeAtLoad = 0;
        finishUpdating();
        Q_EMIT modelUpdated();
        return;
    }
    const int pageSize = mDisplayItemsStep;
    const int generation = mGeneration;
    // The steps below are dropped, unrun, when the SIP core goes away meanwhile: the reload then ends here, so that
    // the list does not stay updating and the pages asked meanwhile are not held back for ever.
    QPointer<EventLogList> guarded(this);
    auto applied = makeDropWatch([guarded, generation]() {
        if (!guarded || generation != guarded->mGeneration || !guarded->mIsUpdating) return;
        qWarning().noquote() << guarded->log().arg("History reload dropped before it was applied");
        guarded->finishUpdating();
    });
    mCoreModelConnection->invokeToModel([this, chatModel, pageSize, generation, applied]() {
        Thread::mustBeInTalvioThread(getClassName());
        const int size = chatModel->getHistoryEventsSize();
        const int end = std::min(size, pageSize);
        auto entries = end > 0 ? acceptEvents(chatModel->getHistoryRangeEvents(0, end), chatModel->getMonitor())
                               : QList<QSharedPointer<EventLogCore>>();
        mCoreModelConnection->invokeToCore([this, entries, size, end, generation, applied]() {
            *applied = true;
            if (generation != mGeneration) {
                finishUpdating();
                return;
            }
            QList<QSharedPointer<EventLogCore>> rows;
            // Entries that arrived live meanwhile and are not in the page stay on top.
            for (const auto &live : std::as_const(mInsertedDuringReload)) {
                bool inPage = false;
                for (const auto &entry : entries)
                    if (sameEvent(entry, live)) inPage = true;
                if (!inPage) rows.prepend(live);
            }
            rows.append(entries);
            // The live entries were connected when they came: once, like every row.
            for (const auto &live : std::as_const(mInsertedDuringReload))
                disconnectItem(live);
            mInsertedDuringReload.clear();
            connectAndReplaceRows(rows);
            mConsumed = end;
            mSizeAtLoad = size;
            finishUpdating();
            Q_EMIT modelUpdated();
        });
    });
}

void EventLogList::connectItem(const QSharedPointer<EventLogCore> &entry) {
    auto message = entry ? entry->getChatMessageCore() : nullptr;
    if (!message) return;
    EventLogCore *object = entry.get();
    // The row is the context of its connections: they go with it, so that thousands of rows dropped at once (a
    // reload, a closed conversation) are not disconnected one by one. A row of an earlier load, still alive
    // meanwhile, no longer acts on the list.
    QPointer<EventLogList> list(this);
    const int generation = mRowsGeneration;
    auto isRow = [list, generation]() { return list && list->mRowsGeneration == generation; };
    connect(message.get(), &ChatMessageCore::isReadChanged, object, [list, isRow]() {
        if (isRow() && list->mChatCore) Q_EMIT list->mChatCore->lUpdateUnreadCount();
    });
    connect(message.get(), &ChatMessageCore::deleted, object, [list, isRow, object]() {
        if (!isRow()) return;
        if (list->mChatCore) Q_EMIT list->mChatCore->lUpdateLastMessage();
        auto item = list->get(object);
        if (!item) return;
        list->disconnectItem(item.objectCast<EventLogCore>());
        list->remove(item);
    });
    connect(message.get(), &ChatMessageCore::isRetractedChanged, object, [list, isRow]() {
        if (isRow() && list->mChatCore) Q_EMIT list->mChatCore->lUpdateUnreadCount();
    });
    connect(message.get(), &ChatMessageCore::edited, object, [this, isRow, object]() {
        if (!isRow()) return;
        auto item = get(object).objectCast<EventLogCore>();
        auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
        if (!item || !chatModel) return;
        auto eventModel = item->getModel();
        mCoreModelConnection->invokeToModel([this, chatModel, eventModel, item]() {
            auto event = eventModel ? eventModel->getEventLog() : nullptr;
            if (!event) return;
            auto replacement = EventLogCore::create(event, chatModel->getMonitor());
            auto message = event->getChatMessage();
            const bool isLast = message && chatModel->getLastMessageInHistory() == message;
            mCoreModelConnection->invokeToCore([this, item, replacement, isLast]() {
                int row = -1;
                get(item.get(), &row);
                if (row < 0) {
                    qWarning().noquote() << "Unable to replace" << getClassName() << ":" << item.get()
                                         << "not found in list";
                } else {
                    disconnectItem(item);
                    connectItem(replacement);
                    qInfo().noquote() << "Replacing" << getClassName() << ":" << item.get() << "by"
                                      << replacement.get();
                    mList[row] = replacement.objectCast<QObject>();
                    const QModelIndex index = this->index(row, 0);
                    Q_EMIT dataChanged(index, index);
                }
                if (isLast && mChatCore) mChatCore->setLastMessage(replacement->getChatMessageCore());
            });
        });
    });
}

void EventLogList::disconnectItem(const QSharedPointer<EventLogCore> &entry) {
    auto message = entry ? entry->getChatMessageCore() : nullptr;
    if (message) disconnect(message.get(), nullptr, entry.get(), nullptr);
}

void EventLogList::insertEvents(const QList<QSharedPointer<EventLogCore>> &events) {
    if (mNewerMissing) {
        // The rows are a window far back: a message of the user's own brings the newest page back (where the view
        // shows it); the others wait for the newer pages to reach them.
        for (const auto &entry : events) {
            auto message = entry ? entry->getChatMessageCore() : nullptr;
            if (message && !message->isRemoteMessage()) {
                reload();
                return;
            }
        }
        for (const auto &entry : events)
            if (entry) mHeldLive.append(entry);
        return;
    }
    const auto current = itemsAs<EventLogCore>();
    for (const auto &entry : events) {
        if (!entry) continue;
        qInfo().noquote() << log().arg("Try to insert") << entry.get();
        bool present = false;
        for (const auto &row : current)
            if (sameEvent(row, entry)) present = true;
        for (const auto &row : itemsAs<EventLogCore>())
            if (sameEvent(row, entry)) present = true;
        if (present) {
            qInfo().noquote() << log().arg("Event already in list, return");
            continue;
        }
        qInfo().noquote() << log().arg("Not found in current list, insert");
        connectItem(entry);
        prepend(entry.objectCast<QObject>());
        if (mIsUpdating) mInsertedDuringReload.append(entry);
        auto message = entry->getChatMessageCore();
        if (message && !message->isRemoteMessage()) {
            int row = -1;
            get(entry.get(), &row);
            Q_EMIT eventInsertedByUser(row);
        }
    }
}

void EventLogList::setDisplayItemsStep(int step) {
    if (step == mDisplayItemsStep) return;
    mDisplayItemsStep = step;
    Q_EMIT displayItemsStepChanged();
}

void EventLogList::displayMore() {
    // One older page at a time (the view asks for the next one as it nears the top of the rows), none past the oldest.
    if (mOlderLoading || mOlderExhausted) return;
    setOlderLoading(true);
    readOlderPage();
}

void EventLogList::readOlderPage() {
    whenNotUpdating([this]() {
        auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
        if (!chatModel || !mCoreModelConnection) {
            setOlderLoading(false);
            return;
        }
        if (mKeyPaging) {
            loadOlderPage();
            return;
        }
        const int consumed = mConsumed;
        const int sizeAtLoad = mSizeAtLoad;
        const int step = mDisplayItemsStep;
        const int generation = mGeneration;
        const bool posted =
                mCoreModelConnection->invokeToModel([this, chatModel, consumed, sizeAtLoad, step, generation]() {
                    Thread::mustBeInTalvioThread(getClassName());
                    const int total = chatModel->getHistoryEventsSize();
                    const int shift = total - sizeAtLoad;
                    const int begin = consumed + shift;
                    const int end = std::min(total, begin + step);
                    auto batch = end > begin ? acceptEvents(chatModel->getHistoryRangeEvents(begin, end),
                                                            chatModel->getMonitor())
                                             : QList<QSharedPointer<EventLogCore>>();
                    const int consumedAfter = end - shift;
                    const bool exhausted = end >= total;
                    mCoreModelConnection->invokeToCore([this, batch, consumedAfter, exhausted, generation]() {
                        if (generation != mGeneration) return;
                        // Events refused as rows still count: the next page starts after them (or after what a
                        // load down to a message read meanwhile).
                        mConsumed = std::max(mConsumed, consumedAfter);
                        olderPageIn(batch, exhausted);
                    });
                });
        if (!posted) setOlderLoading(false);
    });
}

void EventLogList::olderPageIn(const QList<QSharedPointer<EventLogCore>> &batch, bool exhausted) {
    mOlderExhausted = exhausted;
    // The rows first, the end of the loading after: a view that asks again once told finds them in. (A view that
    // asked while they went in was refused; it is told next.)
    const bool added = appendBatch(batch);
    // A page of events that are no rows (refused) adds nothing the view could move on to: the next one comes at once.
    if (!added && !exhausted)
        readOlderPage();
    else
        setOlderLoading(false);
}

void EventLogList::setOlderLoading(bool loading) {
    if (loading == mOlderLoading) return;
    mOlderLoading = loading;
    Q_EMIT olderLoadingChanged();
}

bool EventLogList::appendBatch(const QList<QSharedPointer<EventLogCore>> &batch) {
    QList<QSharedPointer<QObject>> items;
    // The rows' events and message identifiers, so that a batch of thousands is checked in linear time.
    QSet<const talvio::EventLog *> events;
    QSet<QString> messages;
    for (const auto &row : itemsAs<EventLogCore>()) {
        if (!row) continue;
        events.insert(row->getEventLog().get());
        if (row->getChatMessageCore() && !row->getEventLogId().isEmpty()) messages.insert(row->getEventLogId());
    }
    for (const auto &entry : batch) {
        if (!entry || events.contains(entry->getEventLog().get())) continue;
        if (entry->getChatMessageCore() && !entry->getEventLogId().isEmpty() &&
            messages.contains(entry->getEventLogId()))
            continue;
        connectItem(entry);
        items.append(entry.objectCast<QObject>());
    }
    if (items.isEmpty()) return false;
    const int first = rowCount();
    add(items);
    const QModelIndex top = index(first > 0 ? first - 1 : 0, 0);
    const QModelIndex bottom = index(rowCount() - 1, 0);
    Q_EMIT dataChanged(top, bottom);
    return true;
}

void EventLogList::prependBatch(const QList<QSharedPointer<EventLogCore>> &batch) {
    QSet<const talvio::EventLog *> events;
    QSet<QString> messages;
    for (const auto &row : itemsAs<EventLogCore>()) {
        if (!row) continue;
        events.insert(row->getEventLog().get());
        if (row->getChatMessageCore() && !row->getEventLogId().isEmpty()) messages.insert(row->getEventLogId());
    }
    QList<QSharedPointer<QObject>> items;
    for (const auto &entry : batch) {
        if (!entry || events.contains(entry->getEventLog().get())) continue;
        if (entry->getChatMessageCore() && !entry->getEventLogId().isEmpty() &&
            messages.contains(entry->getEventLogId()))
            continue;
        events.insert(entry->getEventLog().get());
        connectItem(entry);
        items.append(entry.objectCast<QObject>());
    }
    if (!items.isEmpty()) prepend(items);
}

void EventLogList::setNewerMissing(bool missing) {
    if (missing == mNewerMissing) return;
    mNewerMissing = missing;
    Q_EMIT lacksNewestChanged();
}

void EventLogList::clearWindow() {
    mKeyPaging = false;
    setNewerMissing(false);
    mNewerLoading = false;
    mOldestRead.reset();
    mNewestRead.reset();
    mHeldLive.clear();
}

void EventLogList::setWindow(const QList<QSharedPointer<EventLogCore>> &entries,
                             std::shared_ptr<const talvio::EventLog> oldest,
                             std::shared_ptr<const talvio::EventLog> newest, bool newerMissing) {
    ++mGeneration; // the pages asked for the rows before are dropped
    ++mRowsGeneration;
    clearWindow();
    setOlderLoading(false);
    mOlderExhausted = false;
    connectAndReplaceRows(entries);
    mKeyPaging = true;
    setNewerMissing(newerMissing);
    mOldestRead = std::move(oldest);
    mNewestRead = std::move(newest);
}

void EventLogList::loadOlderPage() {
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection || !mOldestRead) {
        setOlderLoading(false);
        return;
    }
    auto last = getEventCoreAt(rowCount() - 1);
    std::shared_ptr<const talvio::EventLog> fallback = last ? last->getEventLog() : nullptr;
    const auto key = mOldestRead;
    const unsigned int step = unsigned(std::max(mDisplayItemsStep, 1));
    const int generation = mGeneration;
    mCoreModelConnection->invokeToModel([this, chatModel, key, fallback, step, generation]() {
        Thread::mustBeInTalvioThread(getClassName());
        // The event itself ends the range; none at all when it is no longer in the history (deleted): the oldest
        // row's then.
        auto events = chatModel->getHistoryRangeNear(step, 0, mutableEvent(key), 0);
        auto from = key;
        if (events.empty() && fallback) {
            events = chatModel->getHistoryRangeNear(step, 0, mutableEvent(fallback), 0);
            from = fallback;
        }
        if (!events.empty() && events.back() == from) events.pop_back();
        const bool exhausted = events.empty();
        std::shared_ptr<const talvio::EventLog> oldest = events.empty() ? from : events.front();
        auto batch = acceptEvents(events, chatModel->getMonitor());
        mCoreModelConnection->invokeToCore([this, batch, oldest, exhausted, generation]() {
            if (generation != mGeneration) return;
            mOldestRead = oldest;
            olderPageIn(batch, exhausted);
        });
    });
}

void EventLogList::displayNewer() {
    if (!mNewerMissing || mNewerLoading) return;
    mNewerLoading = true;
    loadNewerPage();
}

void EventLogList::loadNewerPage() {
    whenNotUpdating([this]() {
        auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
        if (!mNewerMissing || !chatModel || !mCoreModelConnection || !mNewestRead) {
            mNewerLoading = false;
            return;
        }
        auto first = getEventCoreAt(0);
        std::shared_ptr<const talvio::EventLog> fallback = first ? first->getEventLog() : nullptr;
        const auto key = mNewestRead;
        const unsigned int step = unsigned(std::max(mDisplayItemsStep, 1));
        const int generation = mGeneration;
        mCoreModelConnection->invokeToModel([this, chatModel, key, fallback, step, generation]() {
            Thread::mustBeInTalvioThread(getClassName());
            auto events = chatModel->getHistoryRangeNear(0, step, mutableEvent(key), 0);
            auto from = key;
            if (events.empty() && fallback) {
                events = chatModel->getHistoryRangeNear(0, step, mutableEvent(fallback), 0);
                from = fallback;
            }
            const bool lost = events.empty(); // neither end is in the history any more
            if (!events.empty() && events.front() == from) events.pop_front();
            const bool reachedNewest = events.size() < step;
            std::shared_ptr<const talvio::EventLog> newest = events.empty() ? from : events.back();
            auto batch = acceptEvents(events, chatModel->getMonitor());
            mCoreModelConnection->invokeToCore([this, batch, newest, reachedNewest, lost, generation]() {
                if (generation != mGeneration) return;
                mNewerLoading = false;
                if (lost) {
                    reload();
                    return;
                }
                mNewestRead = newest;
                prependBatch(batch);
                if (!reachedNewest) return;
                // The newest entries are there: the window is the history's top again, and what arrived live
                // meanwhile (and is not in the page) goes on top as it came.
                // Told once they are in.
                const auto held = std::exchange(mHeldLive, {});
                mNewerMissing = false;
                if (!held.isEmpty()) insertEvents(held);
                Q_EMIT lacksNewestChanged();
            });
        });
    });
}

void EventLogList::loadMessagesUpTo(const std::shared_ptr<const talvio::EventLog> &event,
                                    std::function<void(std::shared_ptr<const talvio::EventLog>)> done) {
    Thread::mustBeInMainThread(getClassName());
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection) {
        Q_EMIT messagesLoadedUpTo(nullptr);
        if (done) done(nullptr);
        return;
    }
    auto last = getEventCoreAt(rowCount() - 1);
    const std::shared_ptr<const talvio::EventLog> lastRow = last ? last->getEventLog() : nullptr;
    // The older end of what was read: in a window, the oldest event read; otherwise found on the SIP-core thread
    // from the paging position, since the events read past the oldest row (ones that make no row) count as read.
    const bool keyPaging = mKeyPaging;
    const std::shared_ptr<const talvio::EventLog> oldestRead = keyPaging && mOldestRead ? mOldestRead : lastRow;
    const int consumed = mConsumed;
    const int sizeAtLoad = mSizeAtLoad;
    // The newer end, when the newest entries are not loaded.
    std::shared_ptr<const talvio::EventLog> newest = mNewerMissing ? mNewestRead : nullptr;
    const bool rowsEmpty = rowCount() == 0;
    const int generation = mGeneration;
    const int nearCount = mLoadUpToNearCount;
    const unsigned int step = unsigned(std::max(mDisplayItemsStep, 1));
    mCoreModelConnection->invokeToModel([this, chatModel, event, keyPaging, oldestRead, consumed, sizeAtLoad, newest,
                                         rowsEmpty, generation, nearCount, step, done]() {
        Thread::mustBeInTalvioThread(getClassName());
        std::shared_ptr<const talvio::EventLog> oldest = oldestRead;
        // The history's index of the next event a page reads.
        int begin = 0;
        if (!keyPaging) {
            begin = std::max(0, consumed + chatModel->getHistoryEventsSize() - sizeAtLoad);
            auto read = begin > 0 ? chatModel->getHistoryRangeEvents(begin - 1, begin)
                                  : std::list<std::shared_ptr<talvio::EventLog>>();
            oldest = read.empty() ? nullptr : read.front();
        }
        // No filter: the same events as the pages, so that the page offset stays right.
        auto target = mutableEvent(event);
        auto newer = chatModel->getHistoryRangeNear(0, ContiguousLoadLimit, target, 0);
        auto older = newest ? chatModel->getHistoryRangeNear(ContiguousLoadLimit, 0, target, 0)
                            : std::list<std::shared_ptr<talvio::EventLog>>();
        enum class Way { Older, Newer, Window } way = Way::Window;
        if (contains(newer, oldest) || (rowsEmpty && newer.size() <= ContiguousLoadLimit))
            way = Way::Older; // it lies just beyond the oldest rows
        else if (contains(older, newest))
            way = Way::Newer; // just beyond the newest rows of a window
        std::list<std::shared_ptr<talvio::EventLog>> events;
        std::shared_ptr<const talvio::EventLog> windowOldest, windowNewest;
        bool newerMissing = true;
        // Where the next page starts once these are read, counted as mConsumed counts.
        int consumedAfter = consumed;
        if (way == Way::Older) {
            auto near = chatModel->getHistoryRangeNear(unsigned(nearCount), 0, target, 0);
            auto between = chatModel->getHistoryRangeBetween(target, mutableEvent(oldest), 0);
            events = near;
            // The target itself ends near and may start between: taken once.
            for (const auto &item : between)
                if (item != target) events.push_back(item);
            consumedAfter = begin + int(events.size()) - (chatModel->getHistoryEventsSize() - sizeAtLoad);
            if (!near.empty()) windowOldest = near.front();
        } else if (way == Way::Newer) {
            events = chatModel->getHistoryRangeBetween(mutableEvent(newest), target, 0);
            for (const auto &item : chatModel->getHistoryRangeNear(0, unsigned(nearCount), target, 0))
                events.push_back(item);
            if (!events.empty()) windowNewest = events.back();
        } else if (!newer.empty()) {
            // The page around it: a page of older entries, the event, a page of newer ones.
            auto before = chatModel->getHistoryRangeNear(step, 0, target, 0);
            events = before;
            auto it = std::next(newer.begin());
            for (unsigned int i = 0; i < step && it != newer.end(); ++i, ++it)
                events.push_back(*it);
            newerMissing = it != newer.end();
            windowOldest = events.front();
            windowNewest = events.back();
        }
        auto batch = acceptEvents(events, chatModel->getMonitor());
        mCoreModelConnection->invokeToCore(
                [this, batch, consumedAfter, event, way, windowOldest, windowNewest, newerMissing, generation, done]() {
                    const bool current = generation == mGeneration;
                    if (current) {
                        if (way == Way::Window) {
                            if (windowOldest) setWindow(batch, windowOldest, windowNewest, newerMissing);
                        } else if (way == Way::Newer) {
                            if (windowNewest) mNewestRead = windowNewest;
                            prependBatch(batch);
                        } else {
                            if (mKeyPaging) {
                                if (windowOldest) mOldestRead = windowOldest;
                            } else {
                                // A page read meanwhile may have gone farther already.
                                mConsumed = std::max(mConsumed, consumedAfter);
                            }
                            appendBatch(batch);
                        }
                    }
                    Q_EMIT messagesLoadedUpTo(event);
                    if (done) done(current ? event : nullptr);
                });
    });
}

int EventLogList::findRowOfEvent(const std::shared_ptr<const talvio::EventLog> &event) const {
    if (!event) return -1;
    const auto entries = itemsAs<EventLogCore>();
    for (int row = 0; row < entries.size(); ++row)
        if (entries.at(row) && entries.at(row)->getEventLog() == event) return row;
    return -1;
}

void EventLogList::findChatMessageById(const QString &messageId) {
    qInfo().noquote() << log().arg("Try to find message by id :") << messageId;
    const auto entries = itemsAs<EventLogCore>();
    for (int row = 0; row < entries.size(); ++row) {
        auto message = entries.at(row) ? entries.at(row)->getChatMessageCore() : nullptr;
        if (message && message->getMessageId() == messageId) {
            Q_EMIT foundMessagById(row);
            return;
        }
    }
    qInfo().noquote() << log().arg("Not found in displayed messages, search in entire history");
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection) return;
    mCoreModelConnection->invokeToModel([this, chatModel, messageId]() {
        // Looked up by its identifier in the SIP core's store, not by reading the history.
        auto room = chatModel->getMonitor();
        auto message = room ? room->findMessage(Utils::toCoreString(messageId)) : nullptr;
        std::shared_ptr<const talvio::EventLog> found = message ? message->getEventLog() : nullptr;
        mCoreModelConnection->invokeToCore([this, found]() {
            if (!found) {
                qInfo().noquote() << log().arg("Not found in entire history, event must have been deleted");
                Q_EMIT foundMessagById(-1);
                return;
            }
            qInfo().noquote() << log().arg("Found in entire history, load messages up to it");
            loadMessagesUpTo(found, [this](std::shared_ptr<const talvio::EventLog> loaded) {
                if (!loaded) return;
                const int row = findRowOfEvent(loaded);
                qInfo().noquote() << log().arg("Index corresponding to chat message id :") << row;
                Q_EMIT foundMessagById(row);
            });
        });
    });
}

namespace {
// Whether a message event's text holds the searched text, letter case aside, as the SIP core's search tells it.
bool textMatches(const std::shared_ptr<const talvio::EventLog> &event, const QString &filter) {
    auto message = event ? event->getChatMessage() : nullptr;
    if (!message || message->isRetracted() || filter.isEmpty()) return false;
    for (const auto &content : message->getContents())
        if (content && content->isText() &&
            Utils::fromCoreString(content->getUtf8Text()).contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

void EventLogList::findIndexCorrespondingToFilter(const QString &filter, int startIndex, bool forward,
                                                  bool isFirstResearch) {
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection) return;
    if (isFirstResearch) mLastFoundResult = nullptr;
    auto start = getEventCoreAt(startIndex);
    auto startMessage = start ? start->getChatMessageCore() : nullptr;
    qInfo().noquote() << log().arg("searching event starting from index") << startIndex
                      << "| event :" << (startMessage ? startMessage->getText() : QStringLiteral("null"))
                      << "| filter :" << filter << "forward =" << forward;
    std::shared_ptr<const talvio::EventLog> from = start ? start->getEventLog() : nullptr;
    mCoreModelConnection->invokeToModel([this, chatModel, from, filter, forward, isFirstResearch]() {
        std::shared_ptr<const talvio::EventLog> result = chatModel->searchChatMessageByText(filter, from, forward);
        // Without a starting event the first search went through the whole history already. With one, the two
        // directions cover everything but the starting event itself: the history is read once, not twice more.
        if (!result && isFirstResearch && from) {
            qInfo().noquote() << log().arg("not found, search backward");
            result = chatModel->searchChatMessageByText(filter, from, !forward);
            if (!result && textMatches(from, filter)) result = from;
        }
        mCoreModelConnection->invokeToCore([this, result]() {
            if (!result) {
                qInfo().noquote() << log().arg("event not found at all in history");
                Q_EMIT messageWithFilterFound(-1);
                return;
            }
            qInfo().noquote() << log().arg("event with filter found") << result.get();
            if (findRowOfEvent(result) >= 0) {
                reportFilterResult(result);
                return;
            }
            loadMessagesUpTo(result, [this](std::shared_ptr<const talvio::EventLog> loaded) {
                if (!loaded)
                    Q_EMIT messageWithFilterFound(-1);
                else
                    reportFilterResult(loaded);
            });
        });
    });
}

void EventLogList::reportFilterResult(const std::shared_ptr<const talvio::EventLog> &event) {
    int row = findRowOfEvent(event);
    auto entry = getEventCoreAt(row);
    if (entry) {
        if (mLastFoundResult == entry) row = -1;
        mLastFoundResult = entry;
    }
    Q_EMIT messageWithFilterFound(row);
}

int EventLogList::findFirstUnreadIndex() const {
    const auto entries = itemsAs<EventLogCore>();
    for (int row = int(entries.size()) - 1; row >= 0; --row) {
        auto message = entries.at(row) ? entries.at(row)->getChatMessageCore() : nullptr;
        if (message && !message->isRead()) return row;
    }
    return -1;
}

void EventLogList::markIndexAsRead(int row) {
    auto entry = getEventCoreAt(row);
    auto message = entry ? entry->getChatMessageCore() : nullptr;
    if (message) Q_EMIT message->lMarkAsRead();
}
