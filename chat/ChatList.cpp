#include "chat/ChatList.hpp"

#include "bridge/DeleteLater.hpp"
#include "chat/ChatCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/chat_room.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSet>

DEFINE_ABSTRACT_OBJECT(ChatList)

QSharedPointer<ChatList> ChatList::create() {
    auto list = QSharedPointer<ChatList>(new ChatList(), &deleteLaterWhileRunning);
    if (auto *app = QCoreApplication::instance()) list->moveToThread(app->thread());
    // The list follows the SIP core: filled now, and again when a conversation starts, changes state or receives
    // a message, and when the default account changes.
    connect(list.get(), &ChatList::lUpdate, list.get(), &ChatList::reload);
    if (auto coreModel = CoreModel::getInstance()) {
        ChatList *target = list.get();
        auto update = [target](auto &&...) { Q_EMIT target->lUpdate(); };
        connect(coreModel.get(), &CoreModel::chatRoomStateChanged, target, update);
        connect(coreModel.get(), &CoreModel::messageReceived, target, update);
        connect(coreModel.get(), &CoreModel::defaultAccountChanged, target, update);
    }
    list->reload();
    return list;
}

void ChatList::reload() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QSet<QString> known;
    for (const auto &chat : itemsAs<ChatCore>())
        if (chat) known.insert(chat->getIdentifier());
    QPointer<ChatList> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self, known]() {
        auto model = CoreModel::getInstance();
        auto core = model ? model->getCore() : nullptr;
        auto account = core ? core->getDefaultAccount() : nullptr;
        QStringList identifiers;
        QList<QSharedPointer<ChatCore>> created;
        if (core) {
            for (const auto &room : account ? account->getChatRooms() : core->getChatRooms()) {
                if (!room) continue;
                const QString identifier = Utils::fromCoreString(room->getIdentifier());
                identifiers << identifier;
                if (!known.contains(identifier)) created << ChatCore::create(room);
            }
        }
        // Posted to the application object, on the GUI thread, where the list is destroyed: whether it still exists
        // can only be asked there (the list may go while this runs).
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, identifiers, created]() {
            if (!self) return;
            QList<QSharedPointer<QObject>> items;
            const auto listed = self->itemsAs<ChatCore>();
            for (const auto &identifier : identifiers) {
                for (const auto &candidate : listed + created)
                    if (candidate && candidate->getIdentifier() == identifier) {
                        items << candidate.objectCast<QObject>();
                        break;
                    }
            }
            // The same conversations in the same order: the view keeps its rows.
            QList<QSharedPointer<QObject>> unchanged;
            for (const auto &chat : listed)
                unchanged << chat.objectCast<QObject>();
            if (items == unchanged) return;
            self->resetData(items);
            Q_EMIT self->chatUpdated();
        });
    });
}

ChatList::ChatList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ChatList::~ChatList() = default;

QSharedPointer<ChatCore> ChatList::findChatByIdentifier(const QString &identifier) const {
    for (const auto &chat : itemsAs<ChatCore>())
        if (chat && chat->getIdentifier() == identifier) return chat;
    return nullptr;
}
