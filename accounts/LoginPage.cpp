/*
 * Runs the form's sign-ins one at a time and turns registration reports into the state, error text
 * and bad-credentials flag it shows. login() creates an Attempt shared by two threads: work posted
 * to the core model uses its manager, while work posted back to the page updates the other fields.
 * An attempt is over after endAttempt() or giveUpAttempt(), and its later reports are ignored.
 * signingIn can still stay true until the account list has dropped the attempt's account.
 */
#include "accounts/LoginPage.hpp"

#include "accounts/AccountList.hpp"
#include "accounts/AccountManager.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QDebug>

DEFINE_ABSTRACT_OBJECT(LoginPage)

namespace {
QString connectionErrorText() {
    // translate() returns the key itself when no translation is found, which is how the English
    // fallback is chosen.
    const char *key = QT_TRANSLATE_NOOP("LoginPage", "default_account_connection_state_error_toast");
    const QString text = QCoreApplication::translate("LoginPage", key);
    return text != QLatin1String(key) ? text : QStringLiteral("Error during connection");
}
} // namespace

// Called from both threads: the atomic exchange lets one caller through, and deleteLater() leaves
// the deletion to the event loop of the manager's thread.
void LoginPage::Attempt::release() {
    // Whoever ends the attempt first releases the manager, once.
    if (!released.exchange(true) && manager) manager->deleteLater();
}

LoginPage::LoginPage(QObject *parent) : QObject(parent) { Thread::mustBeInMainThread(getClassName()); }

LoginPage::~LoginPage() { Thread::mustBeInMainThread("~" + getClassName()); }

talvio::RegistrationState LoginPage::getRegistrationState() const { return mRegistrationState; }

void LoginPage::setRegistrationState(talvio::RegistrationState state) {
    Thread::mustBeInMainThread(sFunctionName);
    if (mRegistrationState == state) return;
    mRegistrationState = state;
    Q_EMIT registrationStateChanged();
}

QString LoginPage::getErrorMessage() const { return mErrorMessage; }

void LoginPage::setErrorMessage(const QString &error) {
    if (mErrorMessage == error) return;
    mErrorMessage = error;
    Q_EMIT errorMessageChanged(error);
}

bool LoginPage::getBadIds() const { return mBadIds; }

bool LoginPage::isSigningIn() const { return mSigningIn; }

// An account not seen in the list yet gives false but keeps the attempt, since it may still
// appear. Once it was seen and is gone, the attempt is forgotten and the list no longer watched.
bool LoginPage::accountListHoldsLeftAttempt() {
    if (!mLeftAttempt) return false;
    if (mLeftAttempt->address.isEmpty()) return false; // not added yet, or never
    AppContext *app = AppContext::get();
    auto list = app ? app->getAccountList() : nullptr;
    const bool holds = list && list->findAccountByAddress(mLeftAttempt->address);
    if (holds)
        mLeftAttempt->listed = true;
    else if (mLeftAttempt->listed) { // came and went: nothing of it is left to arrive
        mLeftAttempt.reset();
        QObject::disconnect(mAccountListConnection);
    }
    return holds;
}

// One attempt is watched at a time: a newer one replaces the older one and its connection. Each
// reset of the list then evaluates signingIn again.
void LoginPage::waitForRemoval(const std::shared_ptr<Attempt> &attempt) {
    mLeftAttempt = attempt;
    QObject::disconnect(mAccountListConnection);
    AppContext *app = AppContext::get();
    if (auto list = app ? app->getAccountList() : nullptr)
        mAccountListConnection =
                connect(list.get(), &QAbstractItemModel::modelReset, this, [this]() { updateSigningIn(); });
}

void LoginPage::updateSigningIn() {
    // The second call can forget the left attempt; it is not made while a current attempt is under
    // way.
    const bool signingIn = (mAttempt && !mAttempt->ended) || accountListHoldsLeftAttempt();
    if (mSigningIn == signingIn) return;
    mSigningIn = signingIn;
    Q_EMIT signingInChanged();
}

void LoginPage::endAttempt(const std::shared_ptr<Attempt> &attempt) {
    attempt->ended = true;
    attempt->release();
    if (mAttempt == attempt) mAttempt.reset();
    // A registered account stays in the list, so waiting for its removal would keep signingIn
    // true.
    if (mRegistrationState != talvio::RegistrationState::Ok) waitForRemoval(attempt);
    updateSigningIn();
}

void LoginPage::setBadIds(bool badIds) {
    if (mBadIds == badIds) return;
    mBadIds = badIds;
    Q_EMIT reasonChanged();
}

void LoginPage::login(const QString &username, const QString &password, QString displayName, QString domain,
                      TalvioEnums::TransportType transportType, QString registrarUri, QString outboundProxyAddress,
                      QString connectionId) {
    setErrorMessage(QString());
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg("No SIP core model: sign-in not started");
        // The form waits for an outcome: a sign-in that cannot start says so.
        setErrorMessage(connectionErrorText());
        return;
    }
    // One sign-in at a time: a new one ends the one before, whose account would stay beside the new one's.
    giveUpAttempt();
    const talvio::TransportType transport = TalvioEnums::toTalvio(transportType);
    LoginPage *page = this;
    auto attempt = std::make_shared<Attempt>();
    mAttempt = attempt;
    updateSigningIn();
    // Everything is captured by value, as login() returns without waiting for this work.
    QMetaObject::invokeMethod(coreModel.get(), [page, attempt, username, password, displayName, domain, transport,
                                                registrarUri, outboundProxyAddress, connectionId]() {
        attempt->manager = new AccountManager();
        // With the page as context object, reports are handled on its thread, in the order they
        // were emitted.
        connect(attempt->manager, &AccountManager::registrationStateChanged, page,
                [page, attempt](talvio::RegistrationState state, talvio::Reason reason, const QString &message) {
                    page->onReport(attempt, state, reason, message);
                });
        QString error;
        if (attempt->manager->login(username, password, displayName, domain, transport, &error, registrarUri,
                                    outboundProxyAddress, connectionId)) {
            // Before any report of the attempt.
            QMetaObject::invokeMethod(page, [page, attempt, address = attempt->manager->getLoginAddress()]() {
                // Stored even if the attempt was given up meanwhile: accountListHoldsLeftAttempt()
                // needs the address to recognise the account.
                attempt->address = address;
                page->updateSigningIn();
            });
            return;
        }
        // The refusal text reaches the page before the None report that follows it.
        QMetaObject::invokeMethod(page, [page, attempt, error]() {
            // A refusal that arrives after the attempt was given up must not overwrite the message
            // of a newer sign-in.
            if (!attempt->ended) page->setErrorMessage(error);
        });
        // In onReport() a None state clears the bad-credentials flag but does not end the attempt;
        // the post after it does.
        Q_EMIT attempt->manager->registrationStateChanged(talvio::RegistrationState::None, talvio::Reason::None,
                                                          QString());
        // After that report: the refused attempt is over.
        QMetaObject::invokeMethod(page, [page, attempt]() {
            if (!attempt->ended) page->endAttempt(attempt);
        });
        attempt->release();
    });
}

bool LoginPage::giveUpAttempt() {
    auto attempt = std::exchange(mAttempt, nullptr);
    if (!attempt || attempt->ended) {
        updateSigningIn();
        return false;
    }
    // Set at once on the GUI thread, so reports already queued for the page are ignored too.
    attempt->ended = true;
    waitForRemoval(attempt);
    updateSigningIn();
    qInfo().noquote() << log().arg("Sign-in given up");
    // After the attempt's own start on the SIP-core thread, which this post follows.
    if (auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(coreModel.get(), [attempt]() {
            // An attempt that was already released has its manager due for deletion, so the
            // manager is not used again.
            if (attempt->manager && !attempt->released) attempt->manager->giveUpLogin();
            attempt->release();
        });
    return true;
}

void LoginPage::giveUp() {
    Thread::mustBeInMainThread(sFunctionName);
    // Without a sign-in under way the state stays, so an earlier Ok or Failed remains visible.
    if (giveUpAttempt()) setRegistrationState(talvio::RegistrationState::None);
}

void LoginPage::onReport(const std::shared_ptr<Attempt> &attempt, talvio::RegistrationState state,
                         talvio::Reason reason, const QString &message) {
    // A refused account is removed after Failed, and its removal reports Cleared: the page keeps showing the
    // failure and the refused credentials.
    if (attempt->ended) return;
    // Must come before endAttempt(), which reads the state to decide whether to wait for the
    // account's removal.
    setRegistrationState(state);
    // Assigned directly instead of through setBadIds(), so that every report notifies: a second
    // Forbidden in a row emits reasonChanged again.
    mBadIds = reason == talvio::Reason::Forbidden;
    Q_EMIT reasonChanged();
    switch (state) {
        case talvio::RegistrationState::Ok:
        case talvio::RegistrationState::Cleared:
            endAttempt(attempt);
            break;
        case talvio::RegistrationState::Failed:
            // Set before the attempt ends, so a form that reacts to signingIn turning false finds
            // the text in place.
            setErrorMessage(message.isEmpty() ? connectionErrorText() : message);
            endAttempt(attempt);
            break;
        // Other states, such as a registration in progress, leave the attempt open for further
        // reports.
        default:
            break;
    }
}
