/*
 * Wraps a device record for QML and, when built on the SIP-core thread, moves itself to the
 * application's thread.
 */
#include "accounts/AccountDeviceGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountDeviceGui)

AccountDeviceGui::AccountDeviceGui(QSharedPointer<AccountDeviceCore> core) : QObject(nullptr) {
    // The engine's garbage collector deletes the handle, which drops one reference to the record.
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    mCore = core;
    if (Thread::isInTalvioThread()) {
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
    }
}

AccountDeviceGui::~AccountDeviceGui() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    mCore.reset();
}

AccountDeviceCore *AccountDeviceGui::getCore() const { return mCore.get(); }
