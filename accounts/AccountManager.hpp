#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/enums.hh"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvio {
class Account;
class AccountManagerServicesRequest;
class Address;
class AuthInfo;
class Config;
class Dictionary;
} // namespace talvio

class AccountModel;
class AccountManagerServicesModel;

// One account operation on the SIP-core thread: a sign-in with an existing SIP account, or an account creation or
// linking through the account-manager services. One manager serves one attempt.
class AccountManager : public QObject, public AbstractObject {
    Q_OBJECT
public:
    enum RegisterType { PhoneNumber = 0, Email = 1 };
    Q_ENUM(RegisterType)

    // The SIP domain of the program's own accounts.
    static const QString AppSipDomain;

    explicit AccountManager(QObject *parent = nullptr);
    ~AccountManager();

    // A new account of the core (not added) whose parameters come from the configuration after the named assistant
    // file was loaded into it.
    std::shared_ptr<talvio::Account> createAccount(const QString &assistantFile);

    // Signs in: true when the account was added and its registration is under way; false with the reason in
    // errorMessage otherwise. A sign-in that does not succeed leaves the configuration as it was before the call.
    bool login(QString username, QString password, QString displayName, QString domain,
               talvio::TransportType transportType, QString *errorMessage = nullptr, QString registrarUri = QString(),
               QString outboundProxyAddress = QString(), QString connectionId = QString());

    // Gives the sign-in under way up: its account and its credentials are removed, the configuration comes back as it
    // was, and no further report of it comes. A sign-in that registered meanwhile (the give-up crossed its report) is
    // removed too, and the default account before it is the default again. Nothing happens once a sign-in failed.
    void giveUpLogin();
    // The identity address of the account of the sign-in under way (empty without one).
    QString getLoginAddress() const;

    // Errors of the sign-in, translated when the catalogue has them.
    static QString errorText(const char *id);

    // Creates an account of the app service through the account-manager services: with an empty token, a request
    // token is asked for, its web page is opened in the browser and the creation token is polled for every 2 s
    // (for 10 minutes at most); with a token, the account is created at once. The account's credentials are added to
    // the core and a linking code is sent to the register address. Outcome: the signals below.
    void registerNewAccount(const QString &username, const QString &password, AccountManager::RegisterType type,
                            const QString &registerAddress, QString lastToken);
    // Links the register address (e-mail or phone number) with the new account using the code it received.
    void linkNewAccountUsingCode(const QString &code, AccountManager::RegisterType registerType,
                                 const QString &sipAddress);
    // The credential that an account creation added to the SIP core serves its linking only: it goes when the user
    // leaves the code page (for the account at that address), or quits before the linking succeeded, and at the next
    // start after a run that ended before it (for every one). Any other credential is left as it is. SIP-core thread.
    static void forgetUnlinkedAccount(const QString &sipAddress);
    static void forgetUnlinkedAccounts();

    // Interval and number of the creation-token polls.
    static constexpr int TokenPollIntervalMs = 2000;
    static constexpr int MaxTokenPolls = 300;
    // Fewer polls, for a quicker give-up.
    void setTokenPollLimit(int polls) { mTokenPollLimit = polls; }
    // The poll interval of the requests started from now on, in every manager (TokenPollIntervalMs unless a test
    // shortens it).
    static void setTokenPollInterval(int ms);
    static int tokenPollInterval();

signals:
    void registrationStateChanged(talvio::RegistrationState state, talvio::Reason reason, QString message = QString());
    void newAccountCreationSucceed(QString sipAddress, AccountManager::RegisterType registerType,
                                   QString registerAddress);
    void registerNewAccountFailed(QString error);
    void tokenConversionSucceed(QString convertedToken);
    void errorInField(QString field, QString error);
    void linkingNewAccountWithCodeSucceed();
    void linkingNewAccountWithCodeFailed(QString error);
    void phoneNumberValidationNotAvailable();

private:
    // Removes the credential that the creation of the account at that address added to the SIP core.
    static void forgetCreatedAccountCredential(const std::shared_ptr<talvio::Address> &address);
    // The configuration's user values before an attempt, put back when the attempt fails.
    using ConfigEntries = std::map<std::string, std::map<std::string, std::string>>;
    // The configuration before an attempt, and as the attempt left it once its account was added: a failed attempt
    // takes back only what it changed itself and nobody changed since.
    struct ConfigSnapshot {
        bool taken = false;
        ConfigEntries before;
        bool afterTaken = false;
        ConfigEntries after;
    };
    static ConfigEntries readEntries(const std::shared_ptr<talvio::Config> &config);
    void takeSnapshot();
    void takeAfterSnapshot();
    void restoreSnapshot();
    void onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account, talvio::RegistrationState state,
                                    const std::string &message);
    // Builds the services model on first use; false when the core gives none.
    bool ensureServicesModel();
    // Connects the services model's outcomes to the given handlers only (earlier handlers are dropped).
    void connectServices(std::function<void(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &,
                                            const std::string &)>
                                 onSuccess,
                         std::function<void(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &, int,
                                            const std::string &, const std::shared_ptr<const talvio::Dictionary> &)>
                                 onError);
    void onCreationSuccess(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                           const std::string &data, const QString &username, const QString &password, RegisterType type,
                           const QString &registerAddress);
    void onCreationError(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
                         const std::string &errorMessage,
                         const std::shared_ptr<const talvio::Dictionary> &parameterErrors);
    // One errorInField per refused field, else registerNewAccountFailed.
    void reportFieldErrors(const std::string &errorMessage,
                           const std::shared_ptr<const talvio::Dictionary> &parameterErrors);

    std::shared_ptr<AccountModel> mAccountModel;
    std::shared_ptr<AccountManagerServicesModel> mServicesModel;
    QTimer mTokenTimer;
    QString mCreatedSipAddress;
    QMetaObject::Connection mTokenTimerConnection;
    QList<QMetaObject::Connection> mServicesConnections;
    int mTokenPolls = 0;
    int mTokenPollLimit = MaxTokenPolls;

    ConfigSnapshot mSnapshot;
    std::shared_ptr<const talvio::AuthInfo> mAuthInfo;
    // The sign-in's account once it registered, with the default account before it, until the manager goes: a
    // give-up that crossed the registration (the page gave up before it heard of it) still removes it.
    std::shared_ptr<AccountModel> mRegisteredModel;
    std::shared_ptr<talvio::Account> mDefaultBefore;

    DECLARE_ABSTRACT_OBJECT
};
