#include "chat/ChatGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatGui)

ChatGui::ChatGui(QSharedPointer<ChatCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

ChatGui::~ChatGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
