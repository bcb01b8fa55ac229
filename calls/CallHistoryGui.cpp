#include "calls/CallHistoryGui.hpp"

#include "app/App.hpp"
#include "bridge/Thread.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallHistoryGui)

CallHistoryGui::CallHistoryGui(QSharedPointer<CallHistoryCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (App *app = App::getInstance()) moveToThread(app->thread());
}

CallHistoryGui::~CallHistoryGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
