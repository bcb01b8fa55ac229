#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/enums.hh"

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvio {
class Account;
class AuthInfo;
class Config;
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

    // Errors of the sign-in, translated when the catalogue has them.
    static QString errorText(const char *id);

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
    // The configuration's user values before an attempt, put back when the attempt fails.
    struct ConfigSnapshot {
        bool taken = false;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    };
    void takeSnapshot();
    void restoreSnapshot();
    void onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account, talvio::RegistrationState state,
                                    const std::string &message);

    std::shared_ptr<AccountModel> mAccountModel;
    std::shared_ptr<AccountManagerServicesModel> mServicesModel;
    QTimer mTokenTimer;
    QString mCreatedSipAddress;

    ConfigSnapshot mSnapshot;
    std::shared_ptr<const talvio::AuthInfo> mAuthInfo;

    DECLARE_ABSTRACT_OBJECT
};
