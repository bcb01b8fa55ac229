/*
 * Signs in SIP accounts and creates new ones through the account-manager web service, on the
 * SIP-core thread. A sign-in takes a snapshot of the configuration, adds credential and account to
 * the core and waits for the registration state: Ok saves it and makes it the default account,
 * while Failed or a give-up removes account and credential and restores the configuration. A
 * creation is a chain of requests driven by the answers: request token, browser step, polling for
 * the creation token, account, linking code. The new account's credential and its listed address
 * last until linking succeeds or they are dropped.
 */
#include "accounts/AccountManager.hpp"
#include "settings/SettingsModel.hpp"

#include "accounts/AccountManagerServicesModel.hpp"
#include "accounts/AccountModel.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/account_manager_services.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/dictionary.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <optional>
#include <set>

DEFINE_ABSTRACT_OBJECT(AccountManager)

namespace {
// One value for the whole process, atomic so that it can be set from another thread than the one
// that polls. It is read when a request token arrives, so a change does not touch a polling
// already under way.
std::atomic<int> gTokenPollIntervalMs{AccountManager::TokenPollIntervalMs};

// The addresses of the accounts created whose linking has not succeeded yet: their credential is in the SIP core
// (and its configuration) for the linking requests only. They are kept in the configuration beside the credential,
// so that the start after a run that was killed before the linking still knows which credential to remove.
// SIP-core thread.
constexpr char UnlinkedSection[] = "assistant";
constexpr char UnlinkedKey[] = "unlinked_created_accounts";

// Null when the core model, the core or its configuration is absent, as while the core is stopped;
// callers test the result before using it.
std::shared_ptr<talvio::Config> coreConfig() {
    auto model = CoreModel::getInstance();
    auto core = model ? model->getCore() : nullptr;
    return core ? core->getConfig() : nullptr;
}

// Without a configuration the result is an empty list, the same as when no address is recorded.
QStringList unlinkedAddresses() {
    QStringList addresses;
    if (auto config = coreConfig())
        for (const std::string &address : config->getStringList(UnlinkedSection, UnlinkedKey, {}))
            addresses << Utils::fromCoreString(address);
    return addresses;
}

// Written to the file at once, with the credentials the core holds then (a file that cannot take them is told: a
// credential removed would stay in it).
void setUnlinkedAddresses(const QStringList &addresses) {
    auto config = coreConfig();
    if (!config) return;
    // An empty list removes the entry instead of storing it empty. The save below runs in both
    // cases, so a removal reaches the file too.
    if (addresses.isEmpty()) {
        config->cleanEntry(UnlinkedSection, UnlinkedKey);
    } else {
        std::list<std::string> list;
        for (const QString &address : addresses)
            list.push_back(Utils::toCoreString(address));
        config->setStringList(UnlinkedSection, UnlinkedKey, list);
    }
    if (auto model = CoreModel::getInstance()) model->saveAppliedConfiguration();
}
} // namespace

// Values below 1 are raised to 1, so 0 or -5 gives a poll interval of 1 ms.
void AccountManager::setTokenPollInterval(int ms) { gTokenPollIntervalMs.store(qMax(1, ms)); }

int AccountManager::tokenPollInterval() { return gTokenPollIntervalMs.load(); }

const QString AccountManager::AppSipDomain = QString::fromLatin1(SettingsModel::DefaultSipDomain);

namespace {
// English texts of the sign-in errors, used when no catalogue translates them.
const QHash<QString, QString> &englishTexts() {
    // The keys are the ids passed to errorText, and a new id needs its row here to have an English
    // text. A `%1` is left in place for the caller to fill with arg.
    static const QHash<QString, QString> texts = {
            {"assistant_account_login_already_connected_error", "The account is already connected"},
            {"assistant_account_login_in_progress_error", "A sign-in is already in progress."},
            {"assistant_account_login_core_stopped_error",
             "The phone service is not running (it is stopping or restarting). Please sign in again in a moment."},
            {"assistant_account_login_proxy_address_error",
             "Unable to create proxy address. Please check the domain name."},
            {"assistant_account_login_address_configuration_error", "Unable to configure address: `%1`."},
            {"assistant_account_login_registrar_uri_error",
             "Registrar uri is invalid. Please make sure it matches the following format: "
             "sip:host>:<port>;transport=<transport> (:<port> is optional)"},
            {"assistant_account_login_outbound_proxy_uri_error",
             "Outbound proxy uri is invalid. Please make sure it matches the following format: "
             "sip:host>:<port>;transport=<transport> (:<port> is optional)"},
            {"assistant_account_login_params_configuration_error", "Unable to configure account settings."},
            {"assistant_account_add_error", "Unable to add account."},
            {"assistant_account_login_forbidden_error", "Username and password do not match"},
            {"assistant_account_login_error", "Error during connection"},
            {"assistant_create_account_services_error", "The account creation service is not available."},
            {"assistant_create_account_url_error", "The account creation service gave an address that cannot be "
                                                   "opened safely."},
            {"assistant_create_account_timeout_error",
             "The account creation was not confirmed in time. Please try again."},
            {"assistant_create_account_address_error", "The account creation service gave an invalid SIP address."},
    };
    return texts;
}
} // namespace

QString AccountManager::errorText(const char *id) {
    // Qt's translate gives the id back when no catalogue has it, so a text equal to the id means
    // untranslated and the English table is used. An id missing there too is returned as it is.
    const QString text = QCoreApplication::translate("AccountManager", id);
    if (text != QLatin1String(id)) return text;
    return englishTexts().value(QString::fromLatin1(id), text);
}

AccountManager::AccountManager(QObject *parent) : QObject(parent) { Thread::mustBeInTalvioThread(getClassName()); }

AccountManager::~AccountManager() {
    Thread::mustBeInTalvioThread("~" + getClassName());
    mCreatedSipAddress.clear();
    mServicesModel.reset();
    mAccountModel.reset();
}

// Loads the assistant file into the core's live configuration before it makes the account's
// parameters, which is why login takes its snapshot before calling this. A file that cannot be
// read is only logged, and the account is made from the configuration as it stands. The account is
// not added to the core here; login does that once it is configured.
std::shared_ptr<talvio::Account> AccountManager::createAccount(const QString &assistantFile) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return nullptr;
    const QString path = "://data/assistant/" + assistantFile;
    qInfo().noquote() << log().arg(QStringLiteral("Set config on assistant: `%1`.").arg(path));
    QFile resource(path);
    // The file lives in the Qt resources, which only Qt can open, so the core is given the path of
    // a temporary copy on disk. The copy is deleted when the pointer goes out of scope, after the
    // load.
    std::unique_ptr<QTemporaryFile> copy(QTemporaryFile::createNativeFile(resource));
    if (copy)
        core->getConfig()->loadFromXmlFile(Utils::toCoreString(copy->fileName()));
    else
        qWarning().noquote() << log().arg("Cannot read the assistant file " + path);
    return core->createAccount(core->createAccountParams());
}

// ---- configuration snapshot -----------------------------------------------------------------------------------
// Only the user layer of the configuration is written to its file. The factory defaults are read from a separate
// configuration so that a value that only comes from them is not copied into the user layer on restore.

AccountManager::ConfigEntries AccountManager::readEntries(const std::shared_ptr<talvio::Config> &config) {
    ConfigEntries entries;
    for (const auto &section : config->getSectionsNamesList()) {
        // The section is entered even when it has no keys: restoreSnapshot looks up its name to
        // tell a section that existed before from one that the attempt made.
        auto &keys = entries[section];
        for (const auto &key : config->getKeysNamesList(section))
            keys[key] = config->getString(section, key, "");
    }
    return entries;
}

void AccountManager::takeSnapshot() {
    // An earlier snapshot is dropped first, so without a configuration `taken` stays false and a
    // later restore does nothing.
    mSnapshot = ConfigSnapshot();
    auto config = coreConfig();
    if (!config) return;
    mSnapshot.before = readEntries(config);
    mSnapshot.taken = true;
}

// Called once the account is added, so that `after` holds what the attempt wrote. A value that
// differs from it later was changed by something else, and restoreSnapshot leaves it alone.
void AccountManager::takeAfterSnapshot() {
    auto config = coreConfig();
    if (!mSnapshot.taken || !config) return;
    mSnapshot.after = readEntries(config);
    mSnapshot.afterTaken = true;
}

void AccountManager::restoreSnapshot() {
    if (!mSnapshot.taken) return;
    // The snapshot is used up here: a second call returns at once, so an attempt is not undone
    // twice and later changes are not rolled back by an old state.
    const ConfigSnapshot snapshot = std::exchange(mSnapshot, ConfigSnapshot());
    auto config = coreConfig();
    if (!config) return;
    talvio::Config factory(std::string(), config->getFactoryPath());
    const ConfigEntries now = readEntries(config);
    // Before the attempt had added its account (a failure inside login), nothing else ran meanwhile: what the
    // attempt left is what is there now.
    const ConfigEntries &left = snapshot.afterTaken ? snapshot.after : now;
    // The optional keeps a missing key apart from a key with empty text. The first has to be
    // removed on restore, the second has to be written back.
    auto valueIn = [](const ConfigEntries &entries, const std::string &section,
                      const std::string &key) -> std::optional<std::string> {
        auto s = entries.find(section);
        if (s == entries.end()) return std::nullopt;
        auto k = s->second.find(key);
        if (k == s->second.end()) return std::nullopt;
        return k->second;
    };
    // The keys of all three states are joined, so that a key the attempt deleted is visited as
    // well as one it added.
    std::set<std::pair<std::string, std::string>> keys;
    for (const ConfigEntries *entries : {&snapshot.before, &left, &now})
        for (const auto &[section, values] : *entries)
            for (const auto &[key, value] : values)
                keys.emplace(section, key);
    // Three states decide each key. With "a" before, "b" left by the attempt and "b" now, "a"
    // comes back; with "c" now, somebody wrote it since and it stays. With nothing before and "b"
    // in the other two, the entry is removed.
    for (const auto &[section, key] : keys) {
        const auto before = valueIn(snapshot.before, section, key);
        const auto attempt = valueIn(left, section, key);
        const auto current = valueIn(now, section, key);
        // Untouched by the attempt, or written by somebody else since: kept as it is.
        if (attempt == before || current != attempt) continue;
        // A key that is new goes away. A former value equal to the factory's is restored by
        // removing the user entry, so that the factory value shows through again; any other former
        // value is written back.
        if (!before)
            config->cleanEntry(section, key);
        else if (factory.hasEntry(section, key) && factory.getString(section, key, "") == *before)
            config->cleanEntry(section, key);
        else
            config->setString(section, key, *before);
    }
    // Removing the entries can leave behind a section that only the attempt had made, so it goes
    // too; an empty section that was there before is kept.
    for (const auto &section : config->getSectionsNamesList())
        if (config->getKeysNamesList(section).empty() && !snapshot.before.count(section)) config->cleanSection(section);
    // Not told here: an attempt that added its account is taken back with the account's removal, whose write comes
    // after this one and tells a file that cannot be written; before that, nothing of the attempt was written.
    CoreSettings::writeFile(config);
}

// ---- sign-in --------------------------------------------------------------------------------------------------

bool AccountManager::login(QString username, QString password, QString displayName, QString domain,
                           talvio::TransportType transportType, QString *errorMessage, QString registrarUri,
                           QString outboundProxyAddress, QString connectionId) {
    // True means only that the account was added and its registration is awaited: the outcome
    // comes later through registrationStateChanged. False means that this call left no account in
    // the core, with the reason in errorMessage when the caller gave a pointer.
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto factory = talvio::Factory::get();
    // For failures after takeSnapshot only, as it puts the configuration back. The two refusals
    // below return without it: the snapshot held at that point can belong to the attempt still
    // under way, and restoring would use it up.
    auto fail = [&](const QString &text) {
        if (errorMessage) *errorMessage = text;
        restoreSnapshot();
        return false;
    };
    // An attempt of this manager is under way: nothing is touched, and the caller is told why.
    if (mAccountModel) {
        if (errorMessage)
            *errorMessage = errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_in_progress_error"));
        return false;
    }
    // The SIP core is away while it stops or restarts (a new configuration applied): nothing to sign in to.
    if (!core || core->getGlobalState() == talvio::GlobalState::Off ||
        core->getGlobalState() == talvio::GlobalState::Shutdown) {
        qWarning().noquote() << log().arg("Sign-in refused: the SIP core is not running");
        if (errorMessage)
            *errorMessage =
                    errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_core_stopped_error"));
        return false;
    }

    // An empty domain counts as the app's own, and letter case does not matter. The result only
    // chooses which assistant file is loaded.
    const bool appDomain = domain.isEmpty() || domain.compare(AppSipDomain, Qt::CaseInsensitive) == 0;
    // Has to come before createAccount, which already changes the configuration; taken later, the
    // snapshot would hold the assistant file's values as if they had been there before.
    takeSnapshot();
    auto account = createAccount(appDomain ? "use-app-sip-account.rc" : "use-other-sip-account.rc");
    if (!account || !account->getParams())
        return fail(errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_add_error")));
    // The changes are collected in a clone and reach the account together through setParams
    // further down, so a failure in between leaves the account's own parameters untouched.
    auto params = account->getParams()->clone();
    auto currentIdentity = params->getIdentityAddress();
    // The fallback address is a mere frame for parameters without an identity: its user is
    // replaced just below and its domain once the default domain is settled.
    auto identity = currentIdentity ? currentIdentity->clone() : factory->createAddress("sip:user@localhost");
    if (!identity)
        return fail(
                errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_params_configuration_error")));

    // From here on the reduced name is the one used for the identity, the duplicate check and the
    // credential, so that the three agree.
    username = Utils::getUsername(username);
    identity->setUsername(Utils::toCoreString(username));

    // Filled in before the duplicate check, which compares domains: with the domain still empty,
    // an account already signed in on the app's domain would not be recognised.
    if (domain.isEmpty()) {
        qDebug().noquote() << log().arg("Domain is empty: the app SIP domain " + AppSipDomain + " is set by default");
        domain = AppSipDomain;
    }
    // User name and domain must both match, without regard to case: "Anna" is refused when "anna"
    // is signed in on the same domain, but accepted on another. Accounts without an identity are
    // passed over.
    for (const auto &existing : core->getAccountList()) {
        auto existingParams = existing->getParams();
        auto existingIdentity = existingParams ? existingParams->getIdentityAddress() : nullptr;
        if (!existingIdentity) continue;
        if (Utils::fromCoreString(existingIdentity->getUsername()).compare(username, Qt::CaseInsensitive) == 0 &&
            Utils::fromCoreString(existingParams->getDomain()).compare(domain, Qt::CaseInsensitive) == 0)
            return fail(
                    errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_already_connected_error")));
    }
    if (!displayName.isEmpty()) identity->setDisplayName(Utils::toCoreString(displayName));
    if (!domain.isEmpty()) {
        identity->setDomain(Utils::toCoreString(domain));
        const QString defaultDomain = Utils::fromCoreString(
                core->getConfig()->getString("app", "default_domain", Utils::toCoreString(AppSipDomain)));
        // Only a domain other than the configured default gets a server address built from its
        // name and the given transport. For the default domain the server stays as the created
        // parameters have it, and transportType is not used.
        if (domain != defaultDomain) {
            params->setLimeServerUrl("");
            auto server = factory->createAddress(Utils::toCoreString("sip:" + domain));
            if (!server)
                return fail(
                        errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_proxy_address_error")));
            server->setTransport(transportType);
            params->setServerAddress(server);
        }
    }
    if (params->setIdentityAddress(identity) != 0) {
        const QString uri = Utils::fromCoreString(identity->asStringUriOnly());
        qWarning() << log().arg(QStringLiteral("Unable to set identity address: `%1`.").arg(uri));
        return fail(
                errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_address_configuration_error"))
                        .arg(uri));
    }
    // The server address is settled in steps, later ones winning: first the domain's, then the
    // registrar given by the user. An outbound proxy becomes the route in any case, but the server
    // only when no registrar was given. With registrar R and proxy P the server is R and the route
    // P; with P alone both are P.
    if (!registrarUri.isEmpty()) {
        auto registrar = factory->createAddress(Utils::toCoreString(registrarUri));
        if (!registrar)
            return fail(errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_registrar_uri_error")));
        params->setServerAddress(registrar);
    }
    if (!outboundProxyAddress.isEmpty()) {
        auto proxy = factory->createAddress(Utils::toCoreString(outboundProxyAddress));
        if (!proxy)
            return fail(
                    errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_outbound_proxy_uri_error")));
        params->setRoutesAddresses({proxy});
        if (registrarUri.isEmpty()) params->setServerAddress(proxy);
    }
    if (account->setParams(params) != 0)
        return fail(
                errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_params_configuration_error")));

    auto authInfo = factory->createAuthInfo(Utils::toCoreString(username), Utils::toCoreString(connectionId),
                                            Utils::toCoreString(password), "", "", identity->getDomain());
    // The credential is in the core before the account is added, so that it is there when the
    // account registers. The reference kept in mAuthInfo lets a failure or a give-up remove this
    // very credential.
    core->addAuthInfo(authInfo);
    mAuthInfo = authInfo;

    // From here a set mAccountModel marks an attempt under way and makes another login refuse. The
    // model is connected before addAccount, so that no registration state reported from then on is
    // missed.
    mAccountModel = Utils::makeQObject_ptr<AccountModel>(account);
    mAccountModel->setSelf(mAccountModel);
    connect(mAccountModel.get(), &AccountModel::registrationStateChanged, this,
            &AccountManager::onRegistrationStateChanged);

    if (core->addAccount(account) == -1) {
        // Undoes the steps since the credential was added. If mAccountModel stayed set, each later
        // login would be refused as already in progress.
        core->removeAuthInfo(authInfo);
        mAuthInfo.reset();
        mAccountModel.reset();
        return fail(errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_add_error")));
    }
    // Only after addAccount, so that whatever the adding itself wrote to the configuration counts
    // as the attempt's and is taken back with it.
    takeAfterSnapshot();
    return true;
}

// Handles three situations: an attempt that has just registered (mRegisteredModel), one still
// waiting (mAccountModel), and neither, where nothing happens. The first also has to undo the
// change of default account, which is made only on registration.
void AccountManager::giveUpLogin() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mAccountModel && mRegisteredModel) {
        // It registered as the page gave up: the page told the user it did not, so the account goes all the same
        // (and the account that was the default before it is again), rather than stay signed in unseen.
        auto model = std::exchange(mRegisteredModel, nullptr);
        auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
        if (core && mAuthInfo) core->removeAuthInfo(mAuthInfo);
        mAuthInfo.reset();
        model->removeAccount();
        auto before = std::exchange(mDefaultBefore, nullptr);
        if (core && before) {
            // The former default may have been removed from the core in the meantime, so it is set
            // again only if the core still lists it.
            const auto accounts = core->getAccountList();
            if (std::find(accounts.begin(), accounts.end(), before) != accounts.end()) core->setDefaultAccount(before);
        }
        restoreSnapshot();
        qInfo().noquote() << log().arg("Sign-in given up as it registered: its account is removed");
        return;
    }
    if (!mAccountModel) return;
    auto model = std::exchange(mAccountModel, nullptr);
    // Disconnected before the removal, so that registration states caused by it do not reach
    // onRegistrationStateChanged and get reported as news of a sign-in that was already given up.
    disconnect(model.get(), nullptr, this, nullptr);
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (core && mAuthInfo) core->removeAuthInfo(mAuthInfo);
    mAuthInfo.reset();
    model->removeAccount();
    restoreSnapshot();
    qInfo().noquote() << log().arg("Sign-in given up: its account is removed");
}

// Gives an address only while an attempt holds mAccountModel. Once the account has registered or
// the attempt was given up, the text is empty.
QString AccountManager::getLoginAddress() const {
    auto account = mAccountModel ? mAccountModel->getMonitor() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    return identity ? Utils::fromCoreString(identity->asStringUriOnly()) : QString();
}

void AccountManager::onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account,
                                                talvio::RegistrationState state, const std::string &message) {
    QString text = Utils::fromCoreString(message);
    // The reason of this state, read before a removal can clear it.
    const talvio::Reason reason = account ? account->getError() : talvio::Reason::None;
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    // Only Failed and Ok of the running attempt's own account are acted on. Other states, and
    // states of another account, change nothing here and are just passed on at the end with the
    // core's message.
    if (mAccountModel && account == mAccountModel->getMonitor()) {
        if (state == talvio::RegistrationState::Failed) {
            // The local reference keeps the model alive through removeAccount, since the slot
            // below drops the member as soon as the removal is reported. Until that report
            // mAccountModel stays set and a new login is refused.
            auto model = mAccountModel;
            connect(
                    model.get(), &AccountModel::removed, this, [this]() { mAccountModel.reset(); },
                    Qt::SingleShotConnection);
            text = reason == talvio::Reason::Forbidden
                           ? errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_forbidden_error"))
                           : errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_account_login_error"));
            AccessibilityHelper::announceMessage(text, nullptr, false);
            // The credentials of the attempt go with it; the configuration comes back as it was.
            if (core && mAuthInfo) core->removeAuthInfo(mAuthInfo);
            mAuthInfo.reset();
            model->removeAccount();
            restoreSnapshot();
        } else if (state == talvio::RegistrationState::Ok) {
            if (core) {
                // Read before the next line replaces it: giveUpLogin needs the former default if
                // the give-up crosses this registration.
                mDefaultBefore = core->getDefaultAccount();
                core->setDefaultAccount(account);
            }
            // Signed in: the account and its credentials on disk before the page moves on.
            if (auto coreModel = CoreModel::getInstance()) coreModel->saveAppliedConfiguration();
            // Emitted before the exchange below, which leaves mAccountModel null.
            emit mAccountModel->removeListener();
            // Kept, with its credentials and the configuration before it, for a give-up that crossed this report.
            mRegisteredModel = std::exchange(mAccountModel, nullptr);
        }
    }
    // Emitted after the handling above, so a slot called on Ok already finds the account set as
    // default and saved, and a new login possible.
    emit registrationStateChanged(state, reason, text);
}

// ---- account creation and linking ------------------------------------------------------------------------------

namespace {
using RequestType = talvio::AccountManagerServicesRequest::Type;
// A missing request is given a type that none of the answer handlers treats, so it falls through
// to their default branch and is ignored.
RequestType requestTypeOf(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request) {
    return request ? request->getType() : RequestType::SendAccountCreationTokenByPush;
}
} // namespace

// Makes the services model on first use and keeps it for later operations. False means that there
// is no core or that it offers no services; callers then report the failure and send nothing.
bool AccountManager::ensureServicesModel() {
    if (mServicesModel) return true;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto services = core ? core->createAccountManagerServices() : nullptr;
    if (!services) return false;
    mServicesModel = Utils::makeQObject_ptr<AccountManagerServicesModel>(services);
    return true;
}

// Needs a true result from ensureServicesModel first, as mServicesModel is used without a test. If
// the earlier connections stayed, one answer would run both sets of handlers, and a second
// creation would send its follow-up requests twice.
void AccountManager::connectServices(
        std::function<void(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &, const std::string &)>
                onSuccess,
        std::function<void(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &, int,
                           const std::string &, const std::shared_ptr<const talvio::Dictionary> &)>
                onError) {
    // One operation per manager: a later operation replaces the handlers of the earlier one.
    for (const auto &c : mServicesConnections)
        disconnect(c);
    mServicesConnections = {
            connect(mServicesModel.get(), &AccountManagerServicesModel::requestSuccessfull, this, onSuccess),
            connect(mServicesModel.get(), &AccountManagerServicesModel::requestError, this, onError)};
}

// Starts the creation and returns at once; user name, password, type and address travel along in
// the success handler, since later steps need them. A creation token kept from an earlier try
// skips the request token, the browser and the polling.
void AccountManager::registerNewAccount(const QString &username, const QString &password,
                                        AccountManager::RegisterType type, const QString &registerAddress,
                                        QString lastToken) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!ensureServicesModel()) {
        emit registerNewAccountFailed(
                errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_create_account_services_error")));
        return;
    }
    connectServices(
            [this, username, password, type,
             registerAddress](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                              const std::string &data) {
                onCreationSuccess(request, data, username, password, type, registerAddress);
            },
            [this](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
                   const std::string &errorMessage, const std::shared_ptr<const talvio::Dictionary> &parameterErrors) {
                onCreationError(request, statusCode, errorMessage, parameterErrors);
            });
    if (lastToken.isEmpty()) {
        mServicesModel->getAccountCreationRequestToken();
    } else {
        // The token is announced on this path too, so that a listener sees the same signal whether
        // the token is new or reused.
        emit tokenConversionSucceed(lastToken);
        mServicesModel->createNewAccountUsingToken(Utils::toCoreString(username), Utils::toCoreString(password),
                                                   Utils::toCoreString(lastToken), "SHA-256");
    }
}

void AccountManager::onCreationSuccess(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                                       const std::string &data, const QString &username, const QString &password,
                                       RegisterType type, const QString &registerAddress) {
    // Runs once per successful step, and the request's type tells which step was answered. The
    // order is request token, creation token, account, then the sending of the linking code.
    switch (requestTypeOf(request)) {
        case RequestType::AccountCreationRequestToken: {
            const QString text = Utils::fromCoreString(data);
            // The address carries the request token: it is not written to the log.
            qInfo().noquote() << "[AccountManager] request token succeed";
            // The address comes from the service and is handed to the desktop, so it must parse
            // strictly, use https and name a host. An http or file address ends the creation here,
            // before the timer is started.
            const QUrl url(text, QUrl::StrictMode);
            if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
                qWarning().noquote()
                        << "[AccountManager] the request token address is not an https address, not opened";
                emit registerNewAccountFailed(
                        errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_create_account_url_error")));
                return;
            }
            // The browser is opened from the application's thread.
            QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [url]() { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
            // The request token is the last path segment: an address ending in /validate/abc gives
            // "abc". A text without a slash is taken whole.
            const int slash = text.lastIndexOf('/');
            const std::string requestToken = Utils::toCoreString(slash < 0 ? text : text.mid(slash + 1));
            // The count starts again for each request token. The timer is single-shot and
            // restarted only when a poll's error answer arrives, so a slow answer delays the next
            // poll instead of letting requests pile up.
            mTokenPolls = 0;
            mTokenTimer.setSingleShot(true);
            mTokenTimer.setInterval(tokenPollInterval());
            // The slot captures its request token. Without this disconnect a second creation would
            // poll with the old token as well as the new one, and count both.
            disconnect(mTokenTimerConnection);
            mTokenTimerConnection = connect(&mTokenTimer, &QTimer::timeout, this, [this, requestToken]() {
                ++mTokenPolls;
                if (mServicesModel) mServicesModel->getAccountCreationTokenFromRequestToken(requestToken);
            });
            mTokenTimer.start();
            break;
        }
        case RequestType::AccountCreationTokenFromAccountCreationRequestToken: {
            // The creation token is a credential: only the step is logged.
            qInfo().noquote() << "[AccountManager] request token conversion succeed";
            const QString token = Utils::fromCoreString(data);
            // Lets the listener keep the token: passed back as lastToken, it takes a later
            // registerNewAccount straight to the account request.
            emit tokenConversionSucceed(token);
            mTokenTimer.stop();
            mServicesModel->createNewAccountUsingToken(Utils::toCoreString(username), Utils::toCoreString(password),
                                                       data, "SHA-256");
            break;
        }
        case RequestType::CreateAccountUsingToken: {
            auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
            // Kept in a member because the answer to the linking-code request is handled in a
            // separate call, which needs the address again to announce the account or to drop its
            // credential.
            mCreatedSipAddress = Utils::fromCoreString(data);
            auto address = ToolModel::interpretUrl(mCreatedSipAddress);
            if (!core || !address) {
                qWarning().noquote() << "[AccountManager] the created account's address cannot be read:"
                                     << mCreatedSipAddress;
                mCreatedSipAddress.clear();
                emit registerNewAccountFailed(
                        errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_create_account_address_error")));
                return;
            }
            auto authInfo = talvio::Factory::get()->createAuthInfo(
                    Utils::toCoreString(username), "", Utils::toCoreString(password), "", "", address->getDomain());
            // Has to precede the linking request sent below, which relies on this credential.
            core->addAuthInfo(authInfo);
            // Recorded, and saved to the file, before the linking request goes out, so that a run
            // ending at any later point leaves the address behind. The test keeps an address from
            // being listed twice.
            if (QStringList unlinked = unlinkedAddresses(); !unlinked.contains(mCreatedSipAddress)) {
                unlinked.append(mCreatedSipAddress);
                setUnlinkedAddresses(unlinked);
            }
            // The user's e-mail address or phone number stays out of the log: only the step is logged.
            if (type == Email) {
                qInfo().noquote() << "[AccountManager] creation succeed, email verification";
                // The type decides how registerAddress is read: as an e-mail address for Email, as
                // a phone number otherwise.
                mServicesModel->sendEmailLinkingCodeByEmail(ToolModel::interpretUrl(mCreatedSipAddress),
                                                            Utils::toCoreString(registerAddress));
            } else {
                qInfo().noquote() << "[AccountManager] creation succeed, sms verification";
                mServicesModel->sendPhoneNumberLinkingCodeBySms(address, Utils::toCoreString(registerAddress));
            }
            break;
        }
        case RequestType::SendEmailLinkingCodeByEmail:
        case RequestType::SendPhoneNumberLinkingCodeBySms: {
            if (requestTypeOf(request) == RequestType::SendEmailLinkingCodeByEmail)
                qInfo().noquote() << "[AccountManager] send email succeed, link account using code";
            else
                qInfo().noquote() << "[AccountManager] send phone number succeed, link account using code";
            // Copied and cleared before the signal, so that the member is not emptied after a slot
            // has started something new. The credential stays in the core for
            // linkNewAccountUsingCode, or until forgetUnlinkedAccount drops it.
            const QString sipAddress = mCreatedSipAddress;
            mCreatedSipAddress.clear();
            emit newAccountCreationSucceed(sipAddress, type, registerAddress);
            break;
        }
        default:
            break;
    }
}

// Parameter errors come as field names: each one is reported through errorInField with the same
// message, so that the page can mark the field. Without them the failure is reported for the
// creation as a whole.
void AccountManager::reportFieldErrors(const std::string &errorMessage,
                                       const std::shared_ptr<const talvio::Dictionary> &parameterErrors) {
    const QString message = Utils::fromCoreString(errorMessage);
    if (parameterErrors) {
        for (const auto &key : parameterErrors->getKeys())
            emit errorInField(Utils::fromCoreString(key), message);
    } else {
        emit registerNewAccountFailed(message);
    }
}

void AccountManager::onCreationError(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                                     int statusCode, const std::string &errorMessage,
                                     const std::shared_ptr<const talvio::Dictionary> &parameterErrors) {
    const QString message = Utils::fromCoreString(errorMessage);
    // Mirrors onCreationSuccess step by step. Until the account exists there is only a failure to
    // report; once it does, a linking code that could not be sent also means dropping the
    // credential.
    switch (requestTypeOf(request)) {
        case RequestType::AccountCreationRequestToken:
            qInfo().noquote() << "[AccountManager] error creating request token :" << message;
            emit registerNewAccountFailed(message);
            break;
        case RequestType::AccountCreationTokenFromAccountCreationRequestToken:
            qInfo().noquote() << "[AccountManager] error converting token into creation token :" << message;
            // Parameter errors mean that the request itself was refused, so polling ends. Any
            // other error is taken as "not validated yet". With a limit of 3, the errors of polls
            // 1 and 2 restart the timer and that of poll 3 gives up, because the count is raised
            // before each request is sent.
            if (parameterErrors) {
                mTokenTimer.stop();
                emit registerNewAccountFailed(message);
            } else if (mTokenPolls >= mTokenPollLimit) {
                // The browser step was never completed: give up rather than poll for ever.
                mTokenTimer.stop();
                emit registerNewAccountFailed(
                        errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_create_account_timeout_error")));
            } else {
                mTokenTimer.start(); // not validated yet: try again later
            }
            break;
        case RequestType::CreateAccountUsingToken:
            qInfo().noquote() << "[AccountManager] error creating account :" << message;
            // No credential has to be removed here, as it is added only when the account request
            // succeeds.
            reportFieldErrors(errorMessage, parameterErrors);
            break;
        case RequestType::SendEmailLinkingCodeByEmail:
            qInfo().noquote() << "[AccountManager] error sending code to email" << message;
            // Done before the member is cleared on the next line, since the address is read from
            // it.
            forgetCreatedAccountCredential(ToolModel::interpretUrl(mCreatedSipAddress));
            mCreatedSipAddress.clear();
            reportFieldErrors(errorMessage, parameterErrors);
            break;
        case RequestType::SendPhoneNumberLinkingCodeBySms:
            qInfo().noquote() << "[AccountManager] error sending code to phone number" << message;
            forgetCreatedAccountCredential(ToolModel::interpretUrl(mCreatedSipAddress));
            mCreatedSipAddress.clear();
            // This status gets a signal of its own in place of the field errors, so the page can
            // tell that validation by phone is not on offer from a number that was refused.
            if (statusCode == 422)
                emit phoneNumberValidationNotAvailable();
            else
                reportFieldErrors(errorMessage, parameterErrors);
            break;
        default:
            break;
    }
}

// Removes the credential first and rewrites the list afterwards. The order matters because
// setUnlinkedAddresses saves the configuration with the credentials the core holds at that moment:
// the other way round, the file would be written with this one still in it. A null address changes
// nothing.
void AccountManager::forgetCreatedAccountCredential(const std::shared_ptr<talvio::Address> &address) {
    // The credential of a new account serves its creation's linking requests only; the account itself is set up by
    // the sign-in that follows, with its own.
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (!address) return;
    if (!core) return;
    if (auto info = core->findAuthInfo("", address->getUsername(), address->getDomain())) core->removeAuthInfo(info);
    QStringList unlinked = unlinkedAddresses();
    // Entries are matched by user name and domain instead of by text, so another spelling of the
    // same address goes too. An entry that cannot be read is dropped as well, since no credential
    // could be looked up for it.
    unlinked.removeIf([&address](const QString &entry) {
        auto other = ToolModel::interpretUrl(entry);
        return !other || (other->getUsername() == address->getUsername() && other->getDomain() == address->getDomain());
    });
    setUnlinkedAddresses(unlinked);
}

void AccountManager::forgetUnlinkedAccount(const QString &sipAddress) {
    // Only an address still listed, in exactly the recorded text, is acted on. An account that was
    // linked is off the list, so the credential of its later sign-in, which has the same user and
    // domain, is not removed.
    if (!unlinkedAddresses().contains(sipAddress)) return;
    qInfo().noquote() << "[AccountManager] the new account was left before its linking: its credential goes";
    forgetCreatedAccountCredential(ToolModel::interpretUrl(sipAddress));
}

void AccountManager::forgetUnlinkedAccounts() {
    // The loop runs over a copy, while each call rewrites the stored list. If one removal takes a
    // second entry with it, that entry's turn finds it no longer listed and does nothing.
    for (const QString &address : unlinkedAddresses())
        forgetUnlinkedAccount(address);
}

void AccountManager::linkNewAccountUsingCode(const QString &code, AccountManager::RegisterType registerType,
                                             const QString &sipAddress) {
    // Read once and captured by the success handler, so the request and the removal of the
    // credential concern the same account.
    auto address = ToolModel::interpretUrl(sipAddress);
    if (!ensureServicesModel()) {
        emit linkingNewAccountWithCodeFailed(
                errorText(QT_TRANSLATE_NOOP("AccountManager", "assistant_create_account_services_error")));
        return;
    }
    // Replaces the handlers of the creation that came before; a late answer to one of its requests
    // arrives here and is dropped by the type tests.
    connectServices(
            [this, address](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                            const std::string &) {
                // The service's answer repeats the user's e-mail address or phone number: only the step is logged.
                const auto type = requestTypeOf(request);
                if (type == RequestType::LinkEmailUsingCode)
                    qInfo().noquote() << "[AccountManager] link email to account succeed";
                else if (type == RequestType::LinkPhoneNumberUsingCode)
                    qInfo().noquote() << "[AccountManager] link phone number to account succeed";
                else
                    return;
                // The credential goes before success is announced. A slot may start the sign-in
                // directly, and removing by user and domain after that could hit the credential
                // the sign-in has just added.
                forgetCreatedAccountCredential(address);
                emit linkingNewAccountWithCodeSucceed();
            },
            [this](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int,
                   const std::string &errorMessage, const std::shared_ptr<const talvio::Dictionary> &) {
                const auto type = requestTypeOf(request);
                const QString message = Utils::fromCoreString(errorMessage);
                if (type == RequestType::LinkEmailUsingCode)
                    qInfo().noquote() << "[AccountManager] error linking email to account" << message;
                else if (type == RequestType::LinkPhoneNumberUsingCode)
                    qInfo().noquote() << "[AccountManager] error linking phone number to account" << message;
                else
                    return;
                // Credential and list entry are kept after a wrong code, so that the user can try
                // another one; forgetUnlinkedAccount clears them if the linking is abandoned.
                emit linkingNewAccountWithCodeFailed(message);
            });
    if (registerType == Email)
        mServicesModel->linkEmailToAccountUsingCode(address, Utils::toCoreString(code));
    else
        mServicesModel->linkPhoneNumberToAccountUsingCode(address, Utils::toCoreString(code));
}
