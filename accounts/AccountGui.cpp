#include "accounts/AccountGui.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(AccountGui)

AccountGui::AccountGui(QSharedPointer<AccountCore> core) : mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // Made on the SIP-core thread for a QML request: QML owns it on the GUI thread.
    if (auto app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        moveToThread(app->thread());
}

AccountGui::~AccountGui() = default;

AccountCore *AccountGui::getCore() const { return mCore.get(); }
