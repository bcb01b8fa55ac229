#include "chat/ChatMessageContentCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/content.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatMessageContentCore)
DEFINE_ABSTRACT_OBJECT(ChatMessageContentGui)

QSharedPointer<ChatMessageContentCore> ChatMessageContentCore::create(const std::shared_ptr<talvio::Content> &content) {
    if (!content) return nullptr;
    QSharedPointer<ChatMessageContentCore> core(new ChatMessageContentCore(content), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatMessageContentCore::ChatMessageContentCore(const std::shared_ptr<talvio::Content> &content) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (content) {
        mName = Utils::fromCoreString(content->getName());
        mFilePath = Utils::fromCoreString(content->getFilePath());
    }
    mModel = Utils::makeQObject_ptr<ChatMessageContentModel>(content);
}

ChatMessageContentCore::~ChatMessageContentCore() = default;

ChatMessageContentGui::ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}

ChatMessageContentGui::~ChatMessageContentGui() = default;
