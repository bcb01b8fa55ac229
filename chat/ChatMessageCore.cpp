#include "chat/ChatMessageCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "chat/ChatMessageModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/chat_message.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatMessageCore)
DEFINE_ABSTRACT_OBJECT(ChatMessageGui)

QSharedPointer<ChatMessageCore> ChatMessageCore::create(const std::shared_ptr<talvio::ChatMessage> &message) {
    if (!message) return nullptr;
    QSharedPointer<ChatMessageCore> core(new ChatMessageCore(message), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatMessageCore::ChatMessageCore(const std::shared_ptr<talvio::ChatMessage> &message) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (message) {
        mMessageId = Utils::fromCoreString(message->getMessageId());
        mText = Utils::fromCoreString(message->getUtf8Text());
        mIsOutgoing = message->isOutgoing();
    }
    mChatMessageModel = Utils::makeQObject_ptr<ChatMessageModel>(message);
    mChatMessageModel->setListener(
            std::shared_ptr<talvio::ChatMessageListener>(mChatMessageModel, mChatMessageModel.get()));
}

ChatMessageCore::~ChatMessageCore() {
    // The listener is removed on the model's own thread.
    if (mChatMessageModel) Q_EMIT mChatMessageModel->removeListener();
}

ChatMessageGui::ChatMessageGui(QSharedPointer<ChatMessageCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}

ChatMessageGui::~ChatMessageGui() = default;
