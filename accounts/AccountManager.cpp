#include "accounts/AccountManager.hpp"
#include "settings/SettingsModel.hpp"

#include "accounts/AccountModel.hpp"
#include "app/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>
#include <set>

DEFINE_ABSTRACT_OBJECT(AccountManager)

const QString AccountManager::AppSipDomain = QString::fromLatin1(SettingsModel::DefaultSipDomain);

namespace {
// English texts of the sign-in errors, used when no catalogue translates them.
const QHash<QString, QString> &englishTexts() {
    static const QHash<QString, QString> texts = {
            {"assistant_account_login_already_connected_error", "The account is already connected"},
            {"assistant_account_login_proxy_address_error",
             "Unable to create proxy address. Please check the domain name."},
            {"assistant_account_login_address_configuration_error", "Unable to configure address: `%1`."},
            {"assistant_account_login_registrar_uri_error",
             "Registrar uri is invalid. Please make sure it matches the following format : "
             "sip:host>:<port>;transport=<transport> (:<port> is optional)"},
            {"assistant_account_login_outbound_proxy_uri_error",
             "Outbound proxy uri is invalid. Please make sure it matches the following format : "
             "sip:host>:<port>;transport=<transport> (:<port> is optional)"},
            {"assistant_account_login_params_configuration_error", "Unable to configure account settings."},
            {"assistant_account_add_error", "Unable to add account."},
            {"assistant_account_login_forbidden_error", "Username and password do not match"},
            {"assistant_account_login_error", "Error during connection"},
    };
    return texts;
}
} // namespace

QString AccountManager::errorText(const char *id) {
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

std::shared_ptr<talvio::Account> AccountManager::createAccount(const QString &assistantFile) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto core = CoreModel::getInstance()->getCore();
    const QString path = "://data/assistant/" + assistantFile;
    qInfo().noquote() << log().arg(QStringLiteral("Set config on assistant: `%1`.").arg(path));
    QFile resource(path);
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

void AccountManager::takeSnapshot() {
    auto config = CoreModel::getInstance()->getCore()->getConfig();
    mSnapshot = ConfigSnapshot();
    mSnapshot.taken = true;
    for (const auto &section : config->getSectionsNamesList()) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto &key : config->getKeysNamesList(section))
            entries.emplace_back(key, config->getString(section, key, ""));
        mSnapshot.sections.emplace_back(section, std::move(entries));
    }
}

void AccountManager::restoreSnapshot() {
    if (!mSnapshot.taken) return;
    mSnapshot.taken = false;
    auto core = CoreModel::getInstance()->getCore();
    if (!core) return;
    auto config = core->getConfig();
    talvio::Config factory(std::string(), config->getFactoryPath());
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const auto &[section, entries] : mSnapshot.sections)
        for (const auto &[key, value] : entries)
            before[section][key] = value;
    for (const auto &section : config->getSectionsNamesList()) {
        auto it = before.find(section);
        if (it == before.end()) {
            config->cleanSection(section);
            continue;
        }
        for (const auto &key : config->getKeysNamesList(section)) {
            auto entry = it->second.find(key);
            const std::string now = config->getString(section, key, "");
            if (entry == it->second.end()) {
                config->cleanEntry(section, key);
            } else if (entry->second != now) {
                if (factory.hasEntry(section, key) && factory.getString(section, key, "") == entry->second)
                    config->cleanEntry(section, key);
                else
                    config->setString(section, key, entry->second);
            }
        }
        // Keys that the attempt removed come back.
        for (const auto &[key, value] : it->second)
            if (!config->hasEntry(section, key)) config->setString(section, key, value);
    }
    for (const auto &[section, entries] : before)
        if (!config->hasSection(section))
            for (const auto &[key, value] : entries)
                config->setString(section, key, value);
    config->sync();
    mSnapshot = ConfigSnapshot();
}

// ---- sign-in --------------------------------------------------------------------------------------------------

bool AccountManager::login(QString username, QString password, QString displayName, QString domain,
                           talvio::TransportType transportType, QString *errorMessage, QString registrarUri,
                           QString outboundProxyAddress, QString connectionId) {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto core = CoreModel::getInstance()->getCore();
    auto factory = talvio::Factory::get();
    auto fail = [&](const QString &text) {
        if (errorMessage) *errorMessage = text;
        restoreSnapshot();
        return false;
    };
    // An attempt of this manager is under way: nothing is touched.
    if (mAccountModel) return false;

    const bool appDomain = domain.isEmpty() || domain.compare(AppSipDomain, Qt::CaseInsensitive) == 0;
    takeSnapshot();
    auto account = createAccount(appDomain ? "use-app-sip-account.rc" : "use-other-sip-account.rc");
    auto params = account->getParams()->clone();
    auto currentIdentity = params->getIdentityAddress();
    auto identity = currentIdentity ? currentIdentity->clone() : factory->createAddress("sip:user@localhost");
    if (!identity) return fail(errorText("assistant_account_login_params_configuration_error"));

    username = Utils::getUsername(username);
    identity->setUsername(Utils::toCoreString(username));

    if (domain.isEmpty()) {
        qDebug().noquote() << log().arg("Domain is empty: the app SIP domain " + AppSipDomain + " is set by default");
        domain = AppSipDomain;
    }
    for (const auto &existing : core->getAccountList()) {
        auto existingParams = existing->getParams();
        auto existingIdentity = existingParams ? existingParams->getIdentityAddress() : nullptr;
        if (!existingIdentity) continue;
        if (Utils::fromCoreString(existingIdentity->getUsername()).compare(username, Qt::CaseInsensitive) == 0 &&
            Utils::fromCoreString(existingParams->getDomain()).compare(domain, Qt::CaseInsensitive) == 0)
            return fail(errorText("assistant_account_login_already_connected_error"));
    }
    if (!displayName.isEmpty()) identity->setDisplayName(Utils::toCoreString(displayName));
    if (!domain.isEmpty()) {
        identity->setDomain(Utils::toCoreString(domain));
        const QString defaultDomain = Utils::fromCoreString(
                core->getConfig()->getString("app", "default_domain", Utils::toCoreString(AppSipDomain)));
        if (domain != defaultDomain) {
            params->setLimeServerUrl("");
            auto server = factory->createAddress(Utils::toCoreString("sip:" + domain));
            if (!server) return fail(errorText("assistant_account_login_proxy_address_error"));
            server->setTransport(transportType);
            params->setServerAddress(server);
        }
    }
    if (params->setIdentityAddress(identity) != 0) {
        const QString uri = Utils::fromCoreString(identity->asStringUriOnly());
        qWarning() << log().arg(QStringLiteral("Unable to set identity address: `%1`.").arg(uri));
        return fail(errorText("assistant_account_login_address_configuration_error").arg(uri));
    }
    if (!registrarUri.isEmpty()) {
        auto registrar = factory->createAddress(Utils::toCoreString(registrarUri));
        if (!registrar) return fail(errorText("assistant_account_login_registrar_uri_error"));
        params->setServerAddress(registrar);
    }
    if (!outboundProxyAddress.isEmpty()) {
        auto proxy = factory->createAddress(Utils::toCoreString(outboundProxyAddress));
        if (!proxy) return fail(errorText("assistant_account_login_outbound_proxy_uri_error"));
        params->setRoutesAddresses({proxy});
        if (registrarUri.isEmpty()) params->setServerAddress(proxy);
    }
    if (account->setParams(params) != 0) return fail(errorText("assistant_account_login_params_configuration_error"));

    auto authInfo = factory->createAuthInfo(Utils::toCoreString(username), Utils::toCoreString(connectionId),
                                            Utils::toCoreString(password), "", "", identity->getDomain());
    core->addAuthInfo(authInfo);
    mAuthInfo = authInfo;

    mAccountModel = Utils::makeQObject_ptr<AccountModel>(account);
    mAccountModel->setSelf(mAccountModel);
    connect(mAccountModel.get(), &AccountModel::registrationStateChanged, this,
            &AccountManager::onRegistrationStateChanged);

    if (core->addAccount(account) == -1) {
        core->removeAuthInfo(authInfo);
        mAuthInfo.reset();
        mAccountModel.reset();
        return fail(errorText("assistant_account_add_error"));
    }
    return true;
}

void AccountManager::onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account,
                                                talvio::RegistrationState state, const std::string &message) {
    QString text = Utils::fromCoreString(message);
    // The reason of this state, read before a removal can clear it.
    const talvio::Reason reason = account ? account->getError() : talvio::Reason::None;
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (mAccountModel && account == mAccountModel->getMonitor()) {
        if (state == talvio::RegistrationState::Failed) {
            auto model = mAccountModel;
            connect(
                    model.get(), &AccountModel::removed, this, [this]() { mAccountModel.reset(); },
                    Qt::SingleShotConnection);
            text = reason == talvio::Reason::Forbidden ? errorText("assistant_account_login_forbidden_error")
                                                       : errorText("assistant_account_login_error");
            AccessibilityHelper::announceMessage(text, nullptr, false);
            // The credentials of the attempt go with it; the configuration comes back as it was.
            if (core && mAuthInfo) core->removeAuthInfo(mAuthInfo);
            mAuthInfo.reset();
            model->removeAccount();
            restoreSnapshot();
        } else if (state == talvio::RegistrationState::Ok) {
            if (core) core->setDefaultAccount(account);
            emit mAccountModel->removeListener();
            mAccountModel.reset();
            mAuthInfo.reset();
            mSnapshot = ConfigSnapshot();
        }
    }
    emit registrationStateChanged(state, reason, text);
}
