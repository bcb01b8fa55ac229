#include "accounts/AccountUtils.hpp"

#include "accounts/AccountGui.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/VariantObject.hpp"
#include "utils/ToolModel.hpp"

VariantObject *AccountUtils::findLocalAccountByAddress(const QString &address) {
    AppContext *app = AppContext::get();
    if (!app || !app->getCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("findLocalAccountByAddress"), QVariant());
    object->makeRequest([address]() {
        auto account = ToolModel::findAccount(address);
        if (!account) return QVariant();
        return QVariant::fromValue(new AccountGui(AccountCore::create(account)));
    });
    object->requestValue();
    return object;
}
