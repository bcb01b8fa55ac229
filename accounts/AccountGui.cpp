#include "accounts/AccountGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(AccountGui)

AccountGui::AccountGui(QSharedPointer<AccountCore> core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    mCore = core;
    // Made on the SIP-core thread for a QML request: QML owns it on the GUI thread.
    if (auto app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        moveToThread(app->thread());
}

AccountGui::~AccountGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

AccountCore *AccountGui::getCore() const { return mCore.get(); }
