#include "calls/CallGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CallGui)

CallGui::CallGui(QSharedPointer<CallCore> core) : mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // Made on the SIP-core thread (an incoming call's notification): QML owns it on the GUI thread.
    if (auto app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        moveToThread(app->thread());
}

CallGui::~CallGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

CallCore *CallGui::getCore() const { return mCore.get(); }

QSharedPointer<ConferenceCore> CallGui::getConferenceCore() const {
    return mCore ? mCore->getConferenceCore() : nullptr;
}
