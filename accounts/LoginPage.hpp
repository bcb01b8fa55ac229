#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include "talvio/enums.hh"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class AccountManager;

// State of the sign-in screens (QML singleton LoginPageCpp), on the GUI thread. Every sign-in runs on the SIP-core
// thread in an account manager of its own, whose registration reports come back here.
class LoginPage : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(talvio::RegistrationState registrationState READ getRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool badIds READ getBadIds WRITE setBadIds NOTIFY reasonChanged)
    // True from login() until its attempt ends (registered, refused, failed or given up), at once, before any report
    // of the SIP core: the attempt's account may reach the account list before its first registration report. An
    // attempt that failed or was given up stays under way while the account list still holds its account: the list
    // learns of the account's removal after the attempt's end.
    Q_PROPERTY(bool signingIn READ isSigningIn NOTIFY signingInChanged)

public:
    explicit LoginPage(QObject *parent = nullptr);
    ~LoginPage() override;

    // Starts a sign-in and returns at once; the outcome comes through the properties. A sign-in still under way is
    // given up first.
    Q_INVOKABLE void login(const QString &username, const QString &password, QString displayName = QString(),
                           QString domain = QString(),
                           TalvioEnums::TransportType transportType = TalvioEnums::TransportType::Tls,
                           QString registrarUri = QString(), QString outboundProxyAddress = QString(),
                           QString connectionId = QString());

    // Gives the sign-in under way up (the form waited long enough for it): its account goes from the SIP core, its
    // later reports change nothing, and the state is None again.
    Q_INVOKABLE void giveUp();

    talvio::RegistrationState getRegistrationState() const;
    void setRegistrationState(talvio::RegistrationState state);
    QString getErrorMessage() const;
    void setErrorMessage(const QString &error);
    bool getBadIds() const;
    void setBadIds(bool badIds);
    bool isSigningIn() const;

signals:
    void registrationStateChanged();
    void errorMessageChanged(QString error);
    void reasonChanged();
    void signingInChanged();

private:
    // One sign-in: its manager (SIP-core thread) and whether it was released already.
    struct Attempt {
        AccountManager *manager = nullptr;
        std::atomic<bool> released{false};
        // Set on the GUI thread by the report that ended the attempt; later reports are not shown.
        bool ended = false;
        // GUI thread: the identity address of the attempt's account, once it was added to the SIP core.
        QString address;
        // GUI thread: whether the account list was seen holding that account.
        bool listed = false;
        void release();
    };
    void onReport(const std::shared_ptr<Attempt> &attempt, talvio::RegistrationState state, talvio::Reason reason,
                  const QString &message);
    // Ends the attempt under way, if any, and removes what it added to the SIP core. True when there was one.
    bool giveUpAttempt();
    // Marks the attempt ended and forgets it when it is the last one.
    void endAttempt(const std::shared_ptr<Attempt> &attempt);
    void updateSigningIn();
    // Keeps the attempt, which did not succeed, under way while the account list holds its account.
    void waitForRemoval(const std::shared_ptr<Attempt> &attempt);
    // Whether the account list holds the account of the attempt that did not succeed (forgotten once gone).
    bool accountListHoldsLeftAttempt();

    // The last attempt started (GUI thread).
    std::shared_ptr<Attempt> mAttempt;
    // The last attempt that failed or was given up, while its account may still be in the account list.
    std::shared_ptr<Attempt> mLeftAttempt;
    QMetaObject::Connection mAccountListConnection;

    talvio::RegistrationState mRegistrationState = talvio::RegistrationState::None;
    QString mErrorMessage;
    bool mBadIds = false;
    bool mSigningIn = false;

    DECLARE_ABSTRACT_OBJECT
};
