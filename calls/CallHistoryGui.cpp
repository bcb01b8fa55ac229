/*
 * Hands each handle to the QML engine to free, on the GUI thread even when built on the SIP-core
 * thread.
 */
#include "calls/CallHistoryGui.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallHistoryGui)

CallHistoryGui::CallHistoryGui(QSharedPointer<CallHistoryCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // Qt only lets an object be pushed away from its current thread, so the creating thread does
    // it here.
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

CallHistoryGui::~CallHistoryGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }
