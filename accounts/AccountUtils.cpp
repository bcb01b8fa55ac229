/*
 * Looks up accounts for QML: each function returns a VariantObject whose request finds the account
 * and wraps it in a new AccountGui. An invalid QVariant is the answer when no account is found.
 */
#include "accounts/AccountUtils.hpp"

#include "accounts/AccountGui.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/VariantObject.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"

VariantObject *AccountUtils::findLocalAccountByAddress(const QString &address) {
    AppContext *app = AppContext::get();
    if (!app || !app->getCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("findLocalAccountByAddress"), QVariant());
    // The address is captured by value because the request can run after this function has
    // returned.
    object->makeRequest([address]() {
        auto account = ToolModel::findAccount(address);
        if (!account) return QVariant();
        return QVariant::fromValue(new AccountGui(AccountCore::create(account)));
    });
    object->requestValue();
    return object;
}

VariantObject *AccountUtils::findOwnAccount(const QString &localAddress) {
    AppContext *app = AppContext::get();
    if (!app || !app->getCoreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("findOwnAccount"), QVariant());
    object->makeRequest([localAddress]() {
        auto account = ToolModel::findAccount(localAddress);
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        // Second attempt, after the direct search found nothing: a local address with port 5071
        // can still match an identity of the same user and domain that has no port.
        if (!account && core) {
            // A call to the user at an address of another form than the identity's (a port written or left out).
            auto address = ToolModel::interpretUrl(localAddress);
            // The first match wins, so the order of the core's list decides between accounts of
            // the same user and domain.
            for (const auto &candidate : core->getAccountList()) {
                auto params = candidate ? candidate->getParams() : nullptr;
                auto identity = params ? params->getIdentityAddress() : nullptr;
                if (address && identity && identity->sameUserAndDomain(address)) {
                    account = candidate;
                    break;
                }
            }
        }
        // Reached without a match by either search; the core itself may have no default account,
        // hence the check that follows.
        if (!account && core) account = core->getDefaultAccount();
        if (!account) return QVariant();
        return QVariant::fromValue(new AccountGui(AccountCore::create(account)));
    });
    object->requestValue();
    return object;
}
