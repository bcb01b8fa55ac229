#include "chat/ChatList.hpp"

#include "accounts/AccountCore.hpp"
#include "accounts/AccountList.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat_room.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

DEFINE_ABSTRACT_OBJECT(ChatList)

struct ChatList::Refresh {
    std::vector<std::shared_ptr<talvio::ChatRoom>> rooms;
    size_t next = 0;
    QList<QSharedPointer<ChatCore>> chats;
};

namespace {
bool isSettled(const std::shared_ptr<talvio::ChatRoom> &room) {
    using State = talvio::ChatRoom::State;
    switch (room->getState()) {
        case State::Instantiated:
        case State::CreationPending:
        case State::CreationFailed:
        case State::TerminationPending:
            return false;
        default:
            return true;
    }
}

} // namespace

bool ChatList::isListable(const std::shared_ptr<talvio::ChatRoom> &room,
                          const std::list<std::shared_ptr<talvio::ChatRoom>> &rooms,
                          const std::shared_ptr<talvio::Account> &account, const QStringList &aliasDomains,
                          bool *isAlias) {
    if (isAlias) *isAlias = false;
    if (!room || !isSettled(room) || room->getConferenceInfo()) return false;
    // An alias: a room of one of the PBX's alias domains whose user has a listed room on the account's own domain.
    if (CoreModel::isHiddenDomainAlias(room, rooms, account, aliasDomains)) {
        if (isAlias) *isAlias = true;
        return false;
    }
    return true;
}

QSharedPointer<ChatList> ChatList::create() {
    auto list = QSharedPointer<ChatList>(new ChatList(), &deleteLaterWhileRunning);
    if (auto *app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

ChatList::ChatList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    mDraftsContext = new QObject(this);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    followIdentities();
}

void ChatList::followIdentities() {
    // Connected before any proxy or view takes the list: Qt calls the receivers of a signal in the order they were
    // connected, so that the rows a view makes for new rows find them counted already.
    connect(this, &QAbstractItemModel::modelReset, this, [this]() {
        countAllIdentities();
        Q_EMIT identitiesChanged();
    });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        bool changed = false;
        for (int row = first; row <= last && row < mList.size(); ++row)
            if (countIdentity(qobject_cast<ChatCore *>(mList.at(row).get()))) changed = true;
        if (changed) Q_EMIT identitiesChanged();
    });
    // Counted out while the rows are still there; told once they are gone.
    auto removed = QSharedPointer<bool>::create(false);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, removed](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last && row < mList.size(); ++row)
                    if (forgetIdentity(qobject_cast<ChatCore *>(mList.at(row).get()))) *removed = true;
            });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this, removed]() {
        if (!std::exchange(*removed, false)) return;
        Q_EMIT identitiesChanged();
    });
}

QString ChatList::personOf(const ChatCore *chat) {
    if (!chat || chat->isGroupChat()) return QString();
    static const QRegularExpression person(QStringLiteral("^(?:sips?:)?([^@;?>]*)@([^:;?>]+)"));
    const auto match = person.match(chat->getPeerAddress());
    return match.hasMatch() ? match.captured(1) + QLatin1Char('@') + match.captured(2).toLower() : QString();
}

bool ChatList::sharesIdentity(const ChatCore *chat) const {
    const auto it = mIdentities.constFind(chat);
    if (it == mIdentities.constEnd()) return false;
    return mTitleCounts.value(it->title) > 1 || (!it->person.isEmpty() && mPersonCounts.value(it->person) > 1);
}

bool ChatList::countIdentity(ChatCore *chat) {
    if (!chat || mIdentities.contains(chat)) return false;
    Identity identity;
    identity.title = chat->getTitle();
    identity.person = personOf(chat);
    // A title or an address that changes counts the row again, under what it has become.
    auto recount = [this, chat]() {
        const bool before = sharesIdentity(chat);
        bool changed = forgetIdentity(chat);
        changed = countIdentity(chat) || changed;
        if (changed || before != sharesIdentity(chat)) Q_EMIT identitiesChanged();
    };
    identity.titleConnection = connect(chat, &ChatCore::titleChanged, this, recount);
    identity.peerConnection = connect(chat, &ChatCore::peerAddressChanged, this, recount);
    const int titles = ++mTitleCounts[identity.title];
    const int persons = identity.person.isEmpty() ? 0 : ++mPersonCounts[identity.person];
    mIdentities.insert(chat, identity);
    return titles == 2 || persons == 2 || sharesIdentity(chat);
}

bool ChatList::forgetIdentity(const ChatCore *chat) {
    const auto it = mIdentities.find(chat);
    if (it == mIdentities.end()) return false;
    const bool shared = sharesIdentity(chat);
    disconnect(it->titleConnection);
    disconnect(it->peerConnection);
    const int titles = --mTitleCounts[it->title];
    if (titles <= 0) mTitleCounts.remove(it->title);
    int persons = 0;
    if (!it->person.isEmpty()) {
        persons = --mPersonCounts[it->person];
        if (persons <= 0) mPersonCounts.remove(it->person);
    }
    mIdentities.erase(it);
    return shared || titles == 1 || persons == 1;
}

void ChatList::countAllIdentities() {
    for (const auto &identity : std::as_const(mIdentities)) {
        disconnect(identity.titleConnection);
        disconnect(identity.peerConnection);
    }
    mIdentities.clear();
    mTitleCounts.clear();
    mPersonCounts.clear();
    for (const auto &row : std::as_const(mList))
        countIdentity(qobject_cast<ChatCore *>(row.get()));
}

ChatList::~ChatList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection = nullptr;
    // The list's base empties the rows as it goes, after the counts are gone.
    disconnect(this, nullptr, this, nullptr);
    for (const auto &identity : std::as_const(mIdentities)) {
        disconnect(identity.titleConnection);
        disconnect(identity.peerConnection);
    }
}

QString ChatList::getFilter() const {
    QMutexLocker locker(&mMutex);
    return mFilter;
}

void ChatList::setSelf(QSharedPointer<ChatList> me) {
    auto coreModel = CoreModel::getInstance();
    mModelConnection = SafeConnection<ChatList, CoreModel>::create(me, coreModel);
    connect(this, &ChatList::lUpdate, this, [this]() {
        Thread::mustBeInMainThread(log().arg(QStringLiteral("lUpdate")));
        if (mIsUpdating) {
            // One more refresh once this one is applied, however many were asked meanwhile.
            connect(this, &ListProxy::isUpdatingChanged, this, [this]() {
                if (mIsUpdating) return;
                disconnect(this, &ListProxy::isUpdatingChanged, this, nullptr);
                Q_EMIT lUpdate();
            });
            return;
        }
        mIsUpdating = true;
        Q_EMIT isUpdatingChanged();
        const QString filter = getFilter();
        if (!mModelConnection || !CoreModel::getInstance()) {
            applyRefresh({});
            return;
        }
        mModelConnection->invokeToModel([this, filter]() {
            Thread::mustBeInTalvioThread(getClassName());
            auto core = CoreModel::getInstance()->getCore();
            auto account = core ? core->getDefaultAccount() : nullptr;
            auto refresh = std::make_shared<Refresh>();
            if (account) {
                const auto all = account->getChatRooms();
                const QStringList aliases = CoreModel::getDomainAliases(core->getConfig());
                QSet<QString> seen;
                for (const auto &room : account->filterChatRooms(Utils::toCoreString(filter))) {
                    bool alias = false;
                    if (!isListable(room, all, account, aliases, &alias)) {
                        if (alias)
                            qInfo().noquote() << log().arg("Hide internal chat domain alias during full list refresh");
                        continue;
                    }
                    const QString identifier = Utils::fromCoreString(room->getIdentifier());
                    if (seen.contains(identifier)) continue;
                    seen.insert(identifier);
                    refresh->rooms.push_back(room);
                }
            }
            makeChats(refresh);
        });
    });
    connect(this, &ChatList::filterChanged, this, [this](QString filter) {
        {
            QMutexLocker locker(&mMutex);
            mFilter = filter;
        }
        Q_EMIT lUpdate();
    });
    if (coreModel) {
        mModelConnection->makeConnectToModel(&CoreModel::defaultAccountChanged, [this]() {
            mModelConnection->invokeToCore([this]() { Q_EMIT lUpdate(); });
        });
        mModelConnection->makeConnectToModel(
                &CoreModel::messageReceived,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room) {
                    addStep(core, room, false);
                });
        mModelConnection->makeConnectToModel(
                &CoreModel::messagesReceived,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room) {
                    addStep(core, room, false);
                });
        mModelConnection->makeConnectToModel(
                &CoreModel::messageSent,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room) {
                    addStep(core, room, true);
                });
        mModelConnection->makeConnectToModel(
                &CoreModel::newMessageReaction,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room) {
                    addStep(core, room, false);
                });
        mModelConnection->makeConnectToModel(&CoreModel::chatRoomStateChanged,
                                             [this](const std::shared_ptr<talvio::Core> &core,
                                                    const std::shared_ptr<talvio::ChatRoom> &room,
                                                    talvio::ChatRoom::State state) {
                                                 if (state != talvio::ChatRoom::State::Created) return;
                                                 auto model = CoreModel::getInstance();
                                                 addStep(core, room, model && model->getLastCreatedChatRoom() == room);
                                             });
    }
    Q_EMIT lUpdate();
}

void ChatList::addStep(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::ChatRoom> &room,
                       bool select) {
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("addStep")));
    auto account = core ? core->getDefaultAccount() : nullptr;
    if (!account || !room) return;
    if (room->getAccount() != account) {
        qInfo().noquote() << log().arg("Chat room to add does not refer to current account, return");
        return;
    }
    if (room->getConferenceInfo()) {
        qWarning().noquote() << log().arg("Chatroom to add is a conference, return");
        return;
    }
    bool matches = false;
    for (const auto &candidate : account->filterChatRooms(Utils::toCoreString(getFilter())))
        if (candidate && candidate->getIdentifier() == room->getIdentifier()) {
            matches = true;
            break;
        }
    if (!matches) {
        qInfo().noquote() << log().arg("Chat room to add does not match the current filter, return");
        return;
    }
    bool alias = false;
    if (!isListable(room, account->getChatRooms(), account, CoreModel::getDomainAliases(core->getConfig()), &alias)) {
        if (alias) qInfo().noquote() << log().arg("Hide short-domain alias for existing internal conversation");
        return;
    }
    const QString identifier = Utils::fromCoreString(room->getIdentifier());
    if (findChatByIdentifier(identifier)) return;
    auto chat = chatOfRoom(room);
    mModelConnection->invokeToCore([this, chat, select, identifier]() {
        // A followed conversation may not have seen its room's new identifier yet.
        chat->setIdentifier(identifier);
        addChatInList(chat, select);
    });
}

void ChatList::hold(const QSharedPointer<ChatCore> &chat) {
    if (!chat) return;
    QMutexLocker locker(&mMutex);
    bool known = false;
    for (auto it = mHeld.begin(); it != mHeld.end();) {
        auto held = it->toStrongRef();
        if (!held) {
            it = mHeld.erase(it);
            continue;
        }
        known = known || held == chat;
        ++it;
    }
    if (!known) mHeld.append(chat.toWeakRef());
}

void ChatList::makeChats(const std::shared_ptr<Refresh> &refresh) {
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("makeChats")));
    // Conversations a step: a user's hundreds of them made in one step held the SIP-core thread for seconds (a
    // message, a call, the program's stop waited behind them).
    constexpr size_t PageSize = 25;
    auto model = CoreModel::getInstance();
    if (refresh->next > 0 && (!model || !model->getCore())) {
        // The SIP core stopped meanwhile (the program quits, the core starts again): no more is made.
        mModelConnection->invokeToCore([this]() { applyRefresh({}); });
        return;
    }
    const size_t end = std::min(refresh->rooms.size(), refresh->next + PageSize);
    // One conversation object per room: the open view and the list's row share it, whatever the number of refreshes.
    for (; refresh->next < end; ++refresh->next)
        refresh->chats.append(chatOfRoom(refresh->rooms[refresh->next]));
    if (refresh->next >= refresh->rooms.size()) {
        mModelConnection->invokeToCore([this, chats = refresh->chats]() { applyRefresh(chats); });
        return;
    }
    // The next page in a step of its own: what else the SIP-core thread has to do comes in between.
    QWeakPointer<SafeConnection<ChatList, CoreModel>> connection = mModelConnection;
    QTimer::singleShot(0, model.get(), [connection, refresh]() {
        auto strong = connection.toStrongRef();
        auto *list = strong ? strong->getCoreObject() : nullptr;
        if (list && !strong->invokeToModel([list, refresh]() { list->makeChats(refresh); }))
            strong->invokeToCore([list]() { list->applyRefresh({}); });
    });
}

QSharedPointer<ChatCore> ChatList::chatOfRoom(const std::shared_ptr<talvio::ChatRoom> &room, bool *made) {
    Thread::mustBeInTalvioThread(log().arg(QStringLiteral("chatOfRoom")));
    if (made) *made = false;
    if (!room) return nullptr;
    // Every object of a room is made here, on this one thread: none can be made for it between the look-up and hold.
    auto chat = findChatOfRoom(room);
    if (chat) return chat;
    chat = ChatCore::create(room);
    hold(chat);
    if (made) *made = chat != nullptr;
    return chat;
}

void ChatList::followDraft(ChatCore *chat) {
    // Marked on the object itself: an address may come back for another object once this one is gone.
    static const char *const followed = "brevaneDraftFollowed";
    if (chat->property(followed).toBool()) return;
    chat->setProperty(followed, true);
    const QString identifier = chat->getIdentifier();
    if (chat->getSendingText().isEmpty() && !identifier.isEmpty()) chat->setSendingText(mDrafts.value(identifier));
    // Followed for the conversation's whole life, whether listed or not (the open conversation may be filtered out).
    connect(chat, &ChatCore::sendingTextChanged, mDraftsContext, [this, chat](const QString &text) {
        const QString identifier = chat->getIdentifier();
        if (identifier.isEmpty()) return;
        if (text.isEmpty())
            mDrafts.remove(identifier);
        else
            mDrafts.insert(identifier, text);
    });
}

void ChatList::connectItem(const QSharedPointer<ChatCore> &chat) {
    ChatCore *object = chat.get();
    followDraft(object);
    hold(chat);
    connect(
            object, &ChatCore::deleted, this,
            [this, object]() {
                auto item = get(object);
                if (!item) return;
                disconnectItem(item.objectCast<ChatCore>());
                remove(item);
                QMutexLocker locker(&mMutex);
                mSnapshot = itemsAs<ChatCore>();
            },
            static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
    connect(object, &ChatCore::lastUpdatedTimeChanged, this, [this, object]() { refreshRow(object); });
    connect(object, &ChatCore::lastMessageChanged, this, [this, object]() { refreshRow(object); });
    connect(object, &ChatCore::unreadMessagesCountChanged, this, [this, object]() {
        refreshRow(object);
        AppContext *app = AppContext::get();
        auto accounts = app ? app->getAccountList() : nullptr;
        auto account = accounts ? accounts->getDefaultAccountCore() : nullptr;
        if (account && account->getRegistrationState() == TalvioEnums::RegistrationState::Ok)
            Q_EMIT account->lRefreshNotifications();
    });
}

void ChatList::disconnectItem(const QSharedPointer<ChatCore> &chat) {
    if (chat) disconnect(chat.get(), nullptr, this, nullptr);
}

void ChatList::refreshRow(ChatCore *chat) {
    QPointer<ChatCore> guarded(chat);
    QTimer::singleShot(0, this, [this, guarded]() {
        if (!guarded) return;
        int row = -1;
        get(guarded.data(), &row);
        if (row < 0) return;
        const QModelIndex index = this->index(row, 0);
        Q_EMIT dataChanged(index, index);
    });
}

void ChatList::applyRefresh(const QList<QSharedPointer<ChatCore>> &chats) {
    Thread::mustBeInMainThread(getClassName());
    for (const auto &chat : itemsAs<ChatCore>())
        disconnectItem(chat);
    // The refresh's rooms were listed as it began: a conversation that the list took meanwhile stays.
    QList<QSharedPointer<ChatCore>> listed = chats;
    QSet<QString> identifiers;
    for (const auto &chat : chats)
        if (chat) identifiers.insert(chat->getIdentifier());
    for (const auto &chat : std::exchange(mAddedWhileUpdating, {}))
        if (chat && get(chat.get()) && !identifiers.contains(chat->getIdentifier())) {
            identifiers.insert(chat->getIdentifier());
            listed.append(chat);
        }
    QList<QSharedPointer<QObject>> items;
    for (const auto &chat : listed) {
        if (!chat) continue;
        connectItem(chat);
        items.append(chat.objectCast<QObject>());
    }
    ListProxy::resetData(items);
    {
        QMutexLocker locker(&mMutex);
        mSnapshot = listed;
    }
    if (mIsUpdating) {
        mIsUpdating = false;
        Q_EMIT isUpdatingChanged();
    }
}

bool ChatList::addChatInList(QSharedPointer<ChatCore> chatCore, bool select) {
    Thread::mustBeInMainThread(log().arg(QStringLiteral("addChatInList")));
    if (!chatCore) return false;
    if (chatCore->getIdentifier().isEmpty()) {
        qWarning().noquote() << "ChatRoom with invalid identifier cannot be added to the list, return";
        return false;
    }
    if (findChatByIdentifier(chatCore->getIdentifier())) return false;
    connectItem(chatCore);
    qInfo().noquote() << "Add ChatRoom" << chatCore->getTitle();
    add(chatCore.objectCast<QObject>());
    if (mIsUpdating) mAddedWhileUpdating.append(chatCore);
    {
        QMutexLocker locker(&mMutex);
        mSnapshot = itemsAs<ChatCore>();
    }
    if (select) {
        if (auto model = CoreModel::getInstance()) model->setLastCreatedChatRoom(nullptr);
        Q_EMIT chatAdded(chatCore);
    }
    return true;
}

QSharedPointer<ChatCore> ChatList::findChatByIdentifier(const QString &identifier) const {
    QMutexLocker locker(&mMutex);
    for (const auto &chat : mSnapshot)
        if (chat && chat->getIdentifier() == identifier) return chat;
    return nullptr;
}

QSharedPointer<ChatCore> ChatList::findChatOfRoom(const std::shared_ptr<talvio::ChatRoom> &room) const {
    if (!room) return nullptr;
    QMutexLocker locker(&mMutex);
    for (const auto &chat : mSnapshot)
        if (chat && chat->getModel() && chat->getModel()->getMonitor() == room) return chat;
    for (const auto &held : mHeld) {
        auto chat = held.toStrongRef();
        if (chat && chat->getModel() && chat->getModel()->getMonitor() == room) return chat;
    }
    return nullptr;
}

int ChatList::findChatIndex(ChatGui *chatGui) const {
    if (!chatGui || !chatGui->mCore) return -1;
    const QString identifier = chatGui->mCore->getIdentifier();
    const auto chats = itemsAs<ChatCore>();
    for (int i = 0; i < chats.size(); ++i)
        if (chats.at(i) && chats.at(i)->getIdentifier() == identifier) return i;
    return -1;
}

QVariant ChatList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount() ||
        role != 0)
        return QVariant();
    auto chat = mList.at(index.row()).objectCast<ChatCore>();
    return QVariant::fromValue(new ChatGui(chat));
}

void ChatList::resetData() {
    for (const auto &chat : itemsAs<ChatCore>())
        disconnectItem(chat);
    ListProxy::resetData();
    QMutexLocker locker(&mMutex);
    mSnapshot.clear();
}
