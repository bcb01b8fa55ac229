#include "chat/ChatList.hpp"

#include "chat/ChatCore.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatList)

QSharedPointer<ChatList> ChatList::create() {
    auto list = QSharedPointer<ChatList>(new ChatList(), &QObject::deleteLater);
    if (auto *app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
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
