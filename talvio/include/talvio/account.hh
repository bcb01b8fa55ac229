#pragma once

#include "talvio/enums.hh"
#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

/// Settings of one SIP account (stored in a "proxy_N" section). A plain value object: changing it has no effect
/// until it is given to Account::setParams.
class AccountParams {
public:
    AccountParams() = default;
    std::shared_ptr<AccountParams> clone() const { return std::make_shared<AccountParams>(*this); }

    std::shared_ptr<const Address> getIdentityAddress() const { return mIdentity; }
    /// Returns 0, or -1 for a null address or one without user.
    int setIdentityAddress(const std::shared_ptr<const Address> &identity);
    std::shared_ptr<const Address> getServerAddress() const { return mServer; }
    /// Returns 0, or -1 for a null address.
    int setServerAddress(const std::shared_ptr<const Address> &server);
    /// Domain of the identity address ("" without identity).
    std::string getDomain() const;
    std::list<std::shared_ptr<Address>> getRoutesAddresses() const { return mRoutes; }
    int setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes);
    bool registerEnabled() const { return mRegister; }
    void enableRegister(bool enable) { mRegister = enable; }
    bool publishEnabled() const { return mPublish; }
    void enablePublish(bool enable) { mPublish = enable; }
    int getExpires() const { return mExpires; }
    void setExpires(int expires) { mExpires = expires > 0 ? expires : mExpires; }
    std::shared_ptr<const NatPolicy> getNatPolicy() const { return mNatPolicy; }
    void setNatPolicy(const std::shared_ptr<const NatPolicy> &policy) { mNatPolicy = policy; }

private:
    std::shared_ptr<const Address> mIdentity;
    std::shared_ptr<const Address> mServer;
    std::list<std::shared_ptr<Address>> mRoutes;
    bool mRegister = true;
    bool mPublish = false;
    int mExpires = 3600;
    std::shared_ptr<const NatPolicy> mNatPolicy;
};

/// Listener of an Account; callbacks come on the thread that calls Core::iterate.
class AccountListener {
public:
    virtual ~AccountListener() = default;
    virtual void onRegistrationStateChanged(const std::shared_ptr<Account> &account, RegistrationState state,
                                            const std::string &message) {}
};

/// A SIP account. Registration is not built yet: the core holds no accounts, and an account made directly stays in
/// state None.
class Account : public std::enable_shared_from_this<Account> {
public:
    explicit Account(const std::shared_ptr<const AccountParams> &params);

    std::shared_ptr<const AccountParams> getParams() const { return mParams; }
    /// Returns 0, or -1 for null parameters.
    int setParams(const std::shared_ptr<const AccountParams> &params);
    RegistrationState getState() const { return mState; }
    Reason getError() const { return mError; }
    /// Credentials that match the identity address, found in the core once accounts belong to one; null until then.
    std::shared_ptr<const AuthInfo> findAuthInfo() const { return nullptr; }
    /// Registration comes later: logs and does nothing.
    void refreshRegister();
    void addListener(const std::shared_ptr<AccountListener> &listener);
    void removeListener(const std::shared_ptr<AccountListener> &listener);

private:
    std::shared_ptr<const AccountParams> mParams;
    RegistrationState mState = RegistrationState::None;
    Reason mError = Reason::None;
    std::list<std::shared_ptr<AccountListener>> mListeners;
};

} // namespace talvio
