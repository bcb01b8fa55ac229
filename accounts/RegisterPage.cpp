/*
 * Runs account creation and its confirmation by code through an AccountManager made and used on
 * the SIP-core thread, while the page stays on the main thread. Each call posts a lambda to the
 * core model; the manager's signals are connected with the page as context, so the handlers run on
 * the page's thread and re-emit the outcome. A shared Request carries the manager and its flags
 * between the two sides. Only a creation is held in mPending and can be cancelled.
 */
#include "accounts/RegisterPage.hpp"

#include "accounts/AccountManager.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/dial_plan.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(RegisterPage)

void RegisterPage::Request::release() {
    // The exchange lets only the first caller through, so an outcome and a cancellation may both
    // release one request. The manager is null when the request was cancelled before one was made.
    if (!released.exchange(true) && manager) manager->deleteLater();
}

RegisterPage::RegisterPage(QObject *parent) : QObject(parent) { Thread::mustBeInMainThread(getClassName()); }

RegisterPage::~RegisterPage() { Thread::mustBeInMainThread("~" + getClassName()); }

void RegisterPage::clearToken() {
    mTokenAddress.clear();
    mCreationToken.clear();
}

QString RegisterPage::formatPhoneNumber(const QString &countryCallingCode, const QString &phoneNumber) {
    auto plan = talvio::DialPlan::byCcc(Utils::toCoreString(countryCallingCode));
    // An unknown calling code is no failure: the number goes on as typed.
    if (!plan) return phoneNumber;
    return Utils::fromCoreString(plan->formatPhoneNumber(Utils::toCoreString(phoneNumber), false));
}

void RegisterPage::registerNewAccount(const QString &username, const QString &password, const QString &email,
                                      const QString &countryCallingCode, const QString &phoneNumber) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg("No SIP core model: account creation not started");
        return;
    }
    cancelRegistration();
    RegisterPage *page = this;
    // Copied on the page's thread, because the lambda runs on the SIP-core thread while these
    // members may change.
    const QString tokenAddress = mTokenAddress;
    const QString creationToken = mCreationToken;
    auto request = std::make_shared<Request>();
    mPending = request;
    QMetaObject::invokeMethod(coreModel.get(), [page, request, username, password, email, countryCallingCode,
                                                phoneNumber, tokenAddress, creationToken]() {
        if (request->cancelled) return;
        // A non-empty email decides the type even when a phone number is given too; the number is
        // formatted and used only without one.
        const bool withEmail = !email.isEmpty();
        const AccountManager::RegisterType type = withEmail ? AccountManager::Email : AccountManager::PhoneNumber;
        const QString address = withEmail ? email : formatPhoneNumber(countryCallingCode, phoneNumber);

        request->manager = new AccountManager();
        AccountManager *manager = request->manager;
        // GUI thread: the request has ended, it is no longer the one under way.
        auto ended = [page, request]() {
            request->release();
            // A receiver of the signal just emitted may already have started another creation,
            // which replaces mPending. The comparison keeps this older request from clearing the
            // newer one.
            if (page->mPending == request) page->mPending.reset();
        };
        connect(manager, &AccountManager::newAccountCreationSucceed, page,
                [page, request, ended, withEmail, address](const QString &sipAddress, AccountManager::RegisterType,
                                                           const QString &) {
                    // This signal may already be queued for the page's thread when the request is
                    // cancelled, so the flag is tested before anything is emitted.
                    if (request->cancelled) return;
                    Q_EMIT page->newAccountCreationSucceed(withEmail, address, sipAddress);
                    ended();
                });
        connect(manager, &AccountManager::registerNewAccountFailed, page, [page, request, ended](const QString &error) {
            if (request->cancelled) return;
            page->clearToken();
            Q_EMIT page->registerNewAccountFailed(error);
            ended();
        });
        // Unlike registerNewAccountFailed, a field error keeps the token, so a corrected form with
        // the same address can use it again.
        connect(manager, &AccountManager::errorInField, page,
                [page, request, ended](const QString &field, const QString &error) {
                    if (request->cancelled) return;
                    Q_EMIT page->errorInField(field, error);
                    ended();
                });
        connect(manager, &AccountManager::phoneNumberValidationNotAvailable, page, [page, request, ended]() {
            if (request->cancelled) return;
            Q_EMIT page->phoneNumberValidationNotAvailable();
            ended();
        });
        // A step on the way, not an outcome: ended is not called, so the manager lives on and the
        // request stays pending.
        connect(manager, &AccountManager::tokenConversionSucceed, page,
                [page, request, address](const QString &convertedToken) {
                    if (request->cancelled) return;
                    page->mTokenAddress = address;
                    page->mCreationToken = convertedToken;
                    Q_EMIT page->tokenConversionSucceed();
                });
        // A token counts only for the address it was obtained for, whatever the case of its
        // letters. After one obtained for an email, an attempt with a phone number passes an empty
        // string.
        const QString lastToken = address.compare(tokenAddress, Qt::CaseInsensitive) == 0 ? creationToken : QString();
        // Called after the connections are made, so that an outcome reported at once is not
        // missed.
        manager->registerNewAccount(username, password, type, address, lastToken);
    });
}

void RegisterPage::cancelRegistration() {
    if (!mPending) return;
    auto request = std::move(mPending);
    mPending.reset();
    request->cancelled = true;
    qInfo().noquote() << log().arg("Account creation request given up");
    // The manager lives on the SIP-core thread: it is released there, which stops its polling.
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(coreModel.get(), [request]() { request->release(); });
}

// The request is not stored in mPending, so cancelRegistration leaves a confirmation alone; it
// ends when either handler releases it.
void RegisterPage::linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                           const QString &sipIdentityAddress) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg("No SIP core model: account confirmation not started");
        return;
    }
    RegisterPage *page = this;
    QMetaObject::invokeMethod(coreModel.get(), [page, code, registerWithEmail, sipIdentityAddress]() {
        auto request = std::make_shared<Request>();
        request->manager = new AccountManager();
        AccountManager *manager = request->manager;
        connect(manager, &AccountManager::linkingNewAccountWithCodeSucceed, page, [page, request]() {
            page->clearToken();
            Q_EMIT page->linkingNewAccountWithCodeSucceed();
            request->release();
        });
        // The token is kept on a failure; only an accepted code clears it.
        connect(manager, &AccountManager::linkingNewAccountWithCodeFailed, page, [page, request](const QString &error) {
            Q_EMIT page->linkingNewAccountWithCodeFailed(error);
            request->release();
        });
        manager->linkNewAccountUsingCode(code, registerWithEmail ? AccountManager::Email : AccountManager::PhoneNumber,
                                         sipIdentityAddress);
    });
}

// Nothing is reported back to the page, and without a core model nothing is done.
void RegisterPage::leaveLinking(const QString &sipIdentityAddress) {
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(
                coreModel.get(), [sipIdentityAddress]() { AccountManager::forgetUnlinkedAccount(sipIdentityAddress); });
}
