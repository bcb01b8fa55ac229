#include "chat/ChatGui.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatGui)

ChatGui::ChatGui(QSharedPointer<ChatCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}

ChatGui::~ChatGui() = default;
