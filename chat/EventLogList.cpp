#include "chat/EventLogList.hpp"

#include "bridge/DeleteLater.hpp"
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
    for (const auto &entry : itemsAs<EventLogCore>())
        disconnectItem(entry);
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
    for (const auto &entry : itemsAs<EventLogCore>())
        disconnectItem(entry);
    ListProxy::resetData();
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
    mInsertedDuringReload.clear();
    for (const auto &entry : itemsAs<EventLogCore>())
        disconnectItem(entry);
    auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
    if (!chatModel || !mCoreModelConnection) {
        ListProxy::resetData();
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
    auto applied = std::shared_ptr<std::atomic_bool>(new std::atomic_bool(false), [guarded,
                                                                                   generation](std::atomic_bool *flag) {
        const bool wasApplied = flag->load();
        delete flag;
        if (wasApplied) return;
        if (auto app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                    app,
                    [guarded, generation]() {
                        if (!guarded || generation != guarded->mGeneration || !guarded->mIsUpdating) return;
                        qWarning().noquote() << guarded->log().arg("History reload dropped before it was applied");
                        guarded->finishUpdating();
                    },
                    Qt::QueuedConnection);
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
            QList<QSharedPointer<QObject>> items;
            for (const auto &entry : rows) {
                connectItem(entry);
                items.append(entry.objectCast<QObject>());
            }
            ListProxy::resetData(items);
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
    connect(message.get(), &ChatMessageCore::isReadChanged, this, [this]() {
        if (mChatCore) Q_EMIT mChatCore->lUpdateUnreadCount();
    });
    connect(message.get(), &ChatMessageCore::deleted, this, [this, object]() {
        if (mChatCore) Q_EMIT mChatCore->lUpdateLastMessage();
        auto item = get(object);
        if (!item) return;
        disconnectItem(item.objectCast<EventLogCore>());
        remove(item);
    });
    connect(message.get(), &ChatMessageCore::isRetractedChanged, this, [this]() {
        if (mChatCore) Q_EMIT mChatCore->lUpdateUnreadCount();
    });
    connect(message.get(), &ChatMessageCore::edited, this, [this, object]() {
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
    if (message) disconnect(message.get(), nullptr, this, nullptr);
}

void EventLogList::insertEvents(const QList<QSharedPointer<EventLogCore>> &events) {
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
    whenNotUpdating([this]() {
        auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
        if (!chatModel || !mCoreModelConnection) return;
        const int consumed = mConsumed;
        const int sizeAtLoad = mSizeAtLoad;
        const int step = mDisplayItemsStep;
        const int generation = mGeneration;
        mCoreModelConnection->invokeToModel([this, chatModel, consumed, sizeAtLoad, step, generation]() {
            Thread::mustBeInTalvioThread(getClassName());
            const int total = chatModel->getHistoryEventsSize();
            const int shift = total - sizeAtLoad;
            const int begin = consumed + shift;
            const int end = std::min(total, begin + step);
            if (end <= begin) return;
            auto batch = acceptEvents(chatModel->getHistoryRangeEvents(begin, end), chatModel->getMonitor());
            const int taken = end - begin;
            mCoreModelConnection->invokeToCore([this, batch, taken, generation]() {
                if (generation != mGeneration) return;
                // Events refused as rows still count: the next page starts after them.
                mConsumed += taken;
                appendBatch(batch);
            });
        });
    });
}

void EventLogList::appendBatch(const QList<QSharedPointer<EventLogCore>> &batch) {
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
    if (items.isEmpty()) return;
    const int first = rowCount();
    add(items);
    const QModelIndex top = index(first > 0 ? first - 1 : 0, 0);
    const QModelIndex bottom = index(rowCount() - 1, 0);
    Q_EMIT dataChanged(top, bottom);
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
    std::shared_ptr<const talvio::EventLog> oldest = last ? last->getEventLog() : nullptr;
    const int generation = mGeneration;
    const int nearCount = mLoadUpToNearCount;
    mCoreModelConnection->invokeToModel([this, chatModel, event, oldest, generation, nearCount, done]() {
        Thread::mustBeInTalvioThread(getClassName());
        // No filter: the same events as the pages, so that the page offset stays right.
        auto near = chatModel->getHistoryRangeNear(unsigned(nearCount), 0, mutableEvent(event), 0);
        auto between = chatModel->getHistoryRangeBetween(mutableEvent(event), mutableEvent(oldest), 0);
        auto events = near;
        // The target itself ends near and may start between: taken once.
        for (const auto &item : between)
            if (item != mutableEvent(event)) events.push_back(item);
        const int taken = int(events.size());
        auto batch = acceptEvents(events, chatModel->getMonitor());
        mCoreModelConnection->invokeToCore([this, batch, taken, event, generation, done]() {
            if (generation == mGeneration) {
                mConsumed += taken;
                appendBatch(batch);
            }
            Q_EMIT messagesLoadedUpTo(event);
            if (done) done(generation == mGeneration ? event : nullptr);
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
        std::shared_ptr<const talvio::EventLog> found;
        const std::string wanted = Utils::toCoreString(messageId);
        for (const auto &event : chatModel->getHistoryEvents()) {
            auto message = event ? event->getChatMessage() : nullptr;
            if (message && message->getMessageId() == wanted) {
                found = event;
                break;
            }
        }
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
