#include "calls/CallGui.hpp"

#include "bridge/DeleteLater.hpp"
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

QSharedPointer<CallGui> CallGui::of(const QSharedPointer<CallCore> &core) {
    Thread::mustBeInMainThread(QStringLiteral("CallGui::of"));
    if (!core) return nullptr;
    if (auto held = core->mGui.toStrongRef()) return held;
    // Deleted on the next turn of the event loop once its last holder lets it go: a page that read it meanwhile (a
    // binding evaluated in the same change) is not left with an object deleted under it.
    QSharedPointer<CallGui> gui(new CallGui(core), &deleteLaterWhileRunning);
    QJSEngine::setObjectOwnership(gui.get(), QJSEngine::CppOwnership);
    core->mGui = gui;
    return gui;
}

CallCore *CallGui::getCore() const { return mCore.get(); }

QSharedPointer<ConferenceCore> CallGui::getConferenceCore() const {
    return mCore ? mCore->getConferenceCore() : nullptr;
}
