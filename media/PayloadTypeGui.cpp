/*
 * Wraps a shared codec in a handle that the QML engine owns, so the codec lives at least as long
 * as its handle.
 */
#include "media/PayloadTypeGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PayloadTypeGui)

PayloadTypeGui::PayloadTypeGui(QSharedPointer<PayloadTypeCore> core) : mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // The destructor insists on the main thread, so a handle made elsewhere moves there.
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

PayloadTypeGui::~PayloadTypeGui() {
    Thread::mustBeInMainThread("~" + getClassName());
    mCore.reset();
}
