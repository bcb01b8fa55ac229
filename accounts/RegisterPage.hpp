#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class AccountManager;

// State of the account-creation screens (QML singleton RegisterPageCpp), on the GUI thread. Each creation and each
// confirmation runs on the SIP-core thread in an account manager of its own; the page turns its reports into signals
// and remembers the last creation token, so that a retry for the same address skips the browser check.
class RegisterPage : public QObject, public AbstractObject {
    Q_OBJECT

public:
    explicit RegisterPage(QObject *parent = nullptr);
    ~RegisterPage() override;

    // With an empty e-mail the account is registered with the phone number, formatted by the dial plan of the
    // country calling code.
    Q_INVOKABLE void registerNewAccount(const QString &username, const QString &password,
                                        const QString &email = QString(), const QString &countryCallingCode = QString(),
                                        const QString &phoneNumber = QString());
    // Ends the creation request under way, if any: its manager goes, and with it the polling of the browser check.
    // A new request ends the previous one the same way.
    Q_INVOKABLE void cancelRegistration();
    Q_INVOKABLE void linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                             const QString &sipIdentityAddress);
    // The user left the code page of the new account at that address without linking it: the credential that its
    // creation added to the SIP core goes (see AccountManager::forgetUnlinkedAccount).
    Q_INVOKABLE void leaveLinking(const QString &sipIdentityAddress);

    // The phone number as the dial plan of the calling code writes it (the number unchanged without a plan).
    static QString formatPhoneNumber(const QString &countryCallingCode, const QString &phoneNumber);

signals:
    void registrationFailed(QString errorMessage);
    void errorMessageChanged();
    void newAccountCreationSucceed(bool withEmail, QString address, QString sipIdentityAddress);
    void registerNewAccountFailed(QString error);
    void errorInField(QString field, QString error);
    void phoneNumberValidationNotAvailable();
    void tokenConversionSucceed();
    void linkingNewAccountWithCodeSucceed();
    void linkingNewAccountWithCodeFailed(QString error);

private:
    // One request: its manager (SIP-core thread) and whether it was released already.
    struct Request {
        AccountManager *manager = nullptr;
        std::atomic<bool> released{false};
        // Set when the user gave the request up: its later reports are not passed on.
        std::atomic<bool> cancelled{false};
        void release();
    };
    void clearToken();

    // The creation request under way (GUI thread).
    std::shared_ptr<Request> mPending;

    // The address for which the last creation token was obtained, and that token.
    QString mTokenAddress;
    QString mCreationToken;

    DECLARE_ABSTRACT_OBJECT
};
