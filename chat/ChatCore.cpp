#include "chat/ChatCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogCore.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatCore)

QSharedPointer<ChatCore> ChatCore::create(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!chatRoom) return nullptr;
    QSharedPointer<ChatCore> core(new ChatCore(chatRoom), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatCore::ChatCore(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mChatModel = Utils::makeQObject_ptr<ChatModel>(chatRoom);
    mChatModel->setListener(std::shared_ptr<talvio::ChatRoomListener>(mChatModel, mChatModel.get()));
    mIdentifier = mChatModel->getIdentifier();
    mPeerAddress = mChatModel->getPeerAddress();
    mLocalAddress = mChatModel->getLocalAddress();
}

ChatCore::~ChatCore() {
    // The room holds the model as its listener until the model removes itself, on its own thread.
    if (mChatModel) Q_EMIT mChatModel->removeListener();
}
