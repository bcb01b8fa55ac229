#include "accounts/AccountGui.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountGui)

AccountGui::AccountGui(QSharedPointer<AccountCore> core) : mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}

AccountGui::~AccountGui() = default;

AccountCore *AccountGui::getCore() const { return mCore.get(); }
