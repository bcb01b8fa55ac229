#include "chat/ChatList.hpp"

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
