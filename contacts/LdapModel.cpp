#include "contacts/LdapModel.hpp"

#include "bridge/Thread.hpp"
#include "contacts/PasswordStore.hpp"
#include "platform/SecretStore.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/friend_list.hh"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <vector>

DEFINE_ABSTRACT_OBJECT(LdapModel)

namespace {
// Negative numbers from the form are not meaningful for the SIP core's unsigned values.
unsigned int toUnsigned(int value) { return static_cast<unsigned int>(std::max(0, value)); }

using passwordstore::onGuiThread;
using passwordstore::onSipCoreThread;

// The models of this run (SIP-core thread), which the secret store's late answers reach.
std::vector<LdapModel *> &liveModels() {
    static std::vector<LdapModel *> models;
    return models;
}

// The entry of one key under another (SIP-core thread): read, written under the new key and given to the
// directory when it has none yet; then done(true) on the SIP-core thread. An entry the store does not have is nothing
// to move (done(false)); one it cannot read or write stays where it is (done(false)).
void movePassword(const QString &from, const QString &to, const std::weak_ptr<talvio::LdapParams> &weak,
                  std::function<void(bool moved)> done) {
    onGuiThread([from, to, weak, done]() {
        platform::secrets::read(
                from, QCoreApplication::instance(),
                [to, weak, done](platform::secrets::ReadStatus status, const QByteArray &secret) {
                    if (status != platform::secrets::ReadStatus::Found) {
                        if (status == platform::secrets::ReadStatus::Failed)
                            qWarning().noquote() << "[LdapModel] An LDAP bind password could not be read to move it "
                                                    "with its server";
                        onSipCoreThread([done]() { done(false); });
                        return;
                    }
                    const std::string password = secret.toStdString();
                    platform::secrets::write(to, secret, QCoreApplication::instance(),
                                             [weak, done, password](bool written) {
                                                 onSipCoreThread([weak, done, password, written]() {
                                                     auto params = weak.lock();
                                                     if (written && params && params->getPassword().empty())
                                                         params->setPassword(password);
                                                     done(written);
                                                 });
                                             });
                });
    });
}

// SIP-core thread, once the secret store holds the password: the configuration's copy of it, if it still holds one
// for the directory of these parameters, leaves the file. (The SIP core keeps a password that the file holds with its
// directory until then.)
void forgetFilePassword(const std::weak_ptr<talvio::LdapParams> &weak, const std::string &password) {
    auto params = weak.lock();
    auto model = CoreModel::getInstance();
    auto core = model ? model->getCore() : nullptr;
    auto config = core ? core->getConfig() : nullptr;
    if (!params || !config) return;
    // The directories stand in the order of their sections.
    int index = 0;
    for (const auto &directory : core->getRemoteContactDirectories()) {
        const std::string section = "ldap_" + std::to_string(index++);
        if (directory->getLdapRemoteContactDirectory() != params) continue;
        if (config->getString(section, "password", "") != password) return;
        config->cleanEntry(section, "password");
        passwordstore::writeFileWithout(config, QStringLiteral("LdapModel"), QStringLiteral("an LDAP bind password"));
        return;
    }
}
} // namespace

QString LdapModel::passwordKey(const QString &serverUrl, const QString &bindDn) {
    return QStringLiteral("ldap/%1 %2").arg(serverUrl, bindDn);
}

void LdapModel::keepPasswordsInSecretStore() {
    Thread::mustBeInTalvioThread(QStringLiteral("LdapModel::keepPasswordsInSecretStore"));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return;
    auto config = core->getConfig();
    int index = 0;
    // The directories stand in the order of their sections.
    for (const auto &directory : core->getRemoteContactDirectories()) {
        const std::string section = "ldap_" + std::to_string(index++);
        auto params = directory->getLdapRemoteContactDirectory();
        if (!params) continue;
        const QString key = passwordKey(Utils::fromCoreString(directory->getServerUrl()),
                                        Utils::fromCoreString(params->getBindDn()));
        const std::string inFile = config ? config->getString(section, "password", "") : "";
        if (!inFile.empty()) {
            // It leaves the file once the store has it, and only then.
            std::weak_ptr<talvio::LdapParams> weak = params;
            passwordstore::store(key, inFile, [weak, inFile](bool stored) {
                if (stored)
                    forgetFilePassword(weak, inFile);
                else
                    qWarning().noquote() << "[LdapModel] An LDAP bind password could not be moved to the secret "
                                            "store: it stays in the configuration for now";
            });
            continue;
        }
        if (!params->getPassword().empty()) continue;
        passwordstore::read(key, [key](const std::string &password) { giveStoredPassword(key, password); });
    }
}

void LdapModel::giveStoredPassword(const QString &key, const std::string &password) {
    Thread::mustBeInTalvioThread(QStringLiteral("LdapModel::giveStoredPassword"));
    // By its entry, not by the parameters the read was asked for: a page saved while the store was still silent has
    // put a copy of them in the SIP core meanwhile.
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core)
        for (const auto &directory : core->getRemoteContactDirectories()) {
            auto params = directory->getLdapRemoteContactDirectory();
            if (params && params->getPassword().empty() &&
                passwordKey(Utils::fromCoreString(directory->getServerUrl()),
                            Utils::fromCoreString(params->getBindDn())) == key)
                params->setPassword(password);
        }
    // The pages opened before the answer: their drafts show it too.
    for (auto *model : liveModels())
        if (model->mAdded && model->mPasswordKey == key) model->takeStoredPassword(password);
}

void LdapModel::takeStoredPassword(const std::string &password) {
    // A password typed meanwhile is the user's: it stays in the draft.
    if (!mParams->getPassword().empty()) return;
    mParams->setPassword(password);
    mPasswordChanged = false;
    const QString value = Utils::fromCoreString(password);
    Q_EMIT passwordChanged(value);
    Q_EMIT storedPasswordRead(value);
}

namespace {
// A directory of the given parameters with the directory-level values of another.
std::shared_ptr<talvio::RemoteContactDirectory> directoryLike(const talvio::RemoteContactDirectory &values,
                                                              std::shared_ptr<talvio::LdapParams> params) {
    auto copy = std::make_shared<talvio::RemoteContactDirectory>(std::move(params));
    copy->enable(values.enabled());
    copy->setServerUrl(values.getServerUrl());
    copy->setLimit(values.getLimit());
    copy->setTimeout(values.getTimeout());
    copy->setDelay(values.getDelay());
    copy->setMinCharacters(values.getMinCharacters());
    return copy;
}
} // namespace

LdapModel::LdapModel(const std::shared_ptr<talvio::RemoteContactDirectory> &directory, QObject *) : QObject(nullptr) {
    Thread::mustBeInTalvioThread(getClassName());
    if (directory) {
        mDirectory = directory;
        mAdded = true;
    } else {
        // Made by the SIP core as it makes its own; without one (the program quits) made alike, to be dropped.
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        auto params = core ? core->createLdapParams() : std::make_shared<talvio::LdapParams>();
        params->enableTls(true);
        mDirectory = core ? core->createLdapRemoteContactDirectory(params)
                          : std::make_shared<talvio::RemoteContactDirectory>(params);
        mDirectory->setDelay(2000);
        mDirectory->setTimeout(5);
        mDirectory->setLimit(50);
        mDirectory->setMinCharacters(0);
        mDirectory->enable(true);
    }
    // The edits go to a copy: the directory that the SIP core searches changes only when it is saved.
    mDraft = directoryLike(*mDirectory, mDirectory->getLdapRemoteContactDirectory()->clone());
    mParams = mDraft->getLdapRemoteContactDirectory();
    if (mAdded) mPasswordKey = passwordKey(getServerUrl(), getBindDn());
    liveModels().push_back(this);
}

LdapModel::~LdapModel() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto &models = liveModels();
    models.erase(std::remove(models.begin(), models.end(), this), models.end());
}

// One setter: the value written only when it differs, then its signal.
#define LDAP_SETTER(Name, Type, read, write, signal)                                                                   \
    void LdapModel::set##Name(const Type &value) {                                                                     \
        Thread::mustBeInTalvioThread(sFunctionName);                                                                   \
        if (get##Name() == value) return;                                                                              \
        write;                                                                                                         \
        Q_EMIT signal(value);                                                                                          \
    }                                                                                                                  \
    Type LdapModel::get##Name() const { return read; }

LDAP_SETTER(Enabled, bool, mDraft->enabled(), mDraft->enable(value), enabledChanged)
// The confirmation to send the password without TLS was given for one server, bind DN and TLS setting: a change of
// any of them takes it back, so that the password never goes in clear to another server or account unasked.
#define LDAP_CONFIRMED_SETTER(Name, Type, read, write, signal)                                                         \
    void LdapModel::set##Name(const Type &value) {                                                                     \
        Thread::mustBeInTalvioThread(sFunctionName);                                                                   \
        if (get##Name() == value) return;                                                                              \
        write;                                                                                                         \
        Q_EMIT signal(value);                                                                                          \
        setPasswordWithoutTls(false);                                                                                  \
    }                                                                                                                  \
    Type LdapModel::get##Name() const { return read; }

LDAP_CONFIRMED_SETTER(ServerUrl, QString, Utils::fromCoreString(mDraft->getServerUrl()),
                      mDraft->setServerUrl(Utils::toCoreString(value)), serverUrlChanged)
LDAP_CONFIRMED_SETTER(BindDn, QString, Utils::fromCoreString(mParams->getBindDn()),
                      mParams->setBindDn(Utils::toCoreString(value)), bindDnChanged)
LDAP_SETTER(Password, QString, Utils::fromCoreString(mParams->getPassword()),
            (mParams->setPassword(Utils::toCoreString(value)), mPasswordChanged = true), passwordChanged)
LDAP_SETTER(AuthMethod, talvio::Ldap::AuthMethod, mParams->getAuthMethod(), mParams->setAuthMethod(value),
            authMethodChanged)
LDAP_CONFIRMED_SETTER(Tls, bool, mParams->tlsEnabled(), mParams->enableTls(value), tlsChanged)
#undef LDAP_CONFIRMED_SETTER
LDAP_SETTER(PasswordWithoutTls, bool, mParams->passwordWithoutTlsAllowed(), mParams->allowPasswordWithoutTls(value),
            passwordWithoutTlsChanged)
LDAP_SETTER(ServerCertificatesVerificationMode, talvio::Ldap::CertVerificationMode,
            mParams->getServerCertificatesVerificationMode(), mParams->setServerCertificatesVerificationMode(value),
            serverCertificatesVerificationModeChanged)
LDAP_SETTER(BaseObject, QString, Utils::fromCoreString(mParams->getBaseObject()),
            mParams->setBaseObject(Utils::toCoreString(value)), baseObjectChanged)
LDAP_SETTER(Filter, QString, Utils::fromCoreString(mParams->getFilter()),
            mParams->setFilter(Utils::toCoreString(value)), filterChanged)
LDAP_SETTER(Limit, int, static_cast<int>(mDraft->getLimit()), mDraft->setLimit(toUnsigned(value)), limitChanged)
LDAP_SETTER(Timeout, int, static_cast<int>(mDraft->getTimeout()), mDraft->setTimeout(toUnsigned(value)), timeoutChanged)
LDAP_SETTER(Delay, int, static_cast<int>(mDraft->getDelay()), mDraft->setDelay(toUnsigned(value)), delayChanged)
LDAP_SETTER(MinCharacters, int, static_cast<int>(mDraft->getMinCharacters()),
            mDraft->setMinCharacters(toUnsigned(value)), minCharactersChanged)
LDAP_SETTER(NameAttribute, QString, Utils::fromCoreString(mParams->getNameAttribute()),
            mParams->setNameAttribute(Utils::toCoreString(value)), nameAttributeChanged)
LDAP_SETTER(SipAttribute, QString, Utils::fromCoreString(mParams->getSipAttribute()),
            mParams->setSipAttribute(Utils::toCoreString(value)), sipAttributeChanged)
LDAP_SETTER(SipDomain, QString, Utils::fromCoreString(mParams->getSipDomain()),
            mParams->setSipDomain(Utils::toCoreString(value)), sipDomainChanged)
#undef LDAP_SETTER

void LdapModel::revertPassword(const QString &saved) {
    Thread::mustBeInTalvioThread(sFunctionName);
    // Back to what the last save left, which a save treats as untouched: one that the secret store gave the
    // directory meanwhile is kept.
    mPasswordChanged = false;
    if (getPassword() == saved) return;
    mParams->setPassword(Utils::toCoreString(saved));
    Q_EMIT passwordChanged(saved);
}

bool LdapModel::getDebug() const { return mParams->getDebugLevel() == talvio::Ldap::DebugLevel::Verbose; }

void LdapModel::setDebug(const bool &debug) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (getDebug() == debug) return;
    const auto level = debug ? talvio::Ldap::DebugLevel::Verbose : talvio::Ldap::DebugLevel::Off;
    mParams->setDebugLevel(level);
    // The switch applies at once, and only itself: the directory in the SIP core gets the new level with the values
    // it had, the other edits waiting for their Save. A directory not yet in the SIP core gets it with its Save.
    if (mAdded) {
        auto params = mDirectory->getLdapRemoteContactDirectory()->clone();
        params->setDebugLevel(level);
        if (!replaceDirectory(directoryLike(*mDirectory, params))) {
            mParams->setDebugLevel(level == talvio::Ldap::DebugLevel::Verbose ? talvio::Ldap::DebugLevel::Off
                                                                              : talvio::Ldap::DebugLevel::Verbose);
            Q_EMIT saveFailed();
            return;
        }
        Q_EMIT saved();
    }
    Q_EMIT debugChanged(debug);
}

bool LdapModel::replaceDirectory(const std::shared_ptr<talvio::RemoteContactDirectory> &replacement) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) {
        qWarning().noquote() << log().arg("LDAP server not saved: the SIP core is not there");
        return false;
    }
    // The replacement is added first: the old directory goes only once the SIP core lists the new one, so that a
    // failure leaves the directory as it was.
    core->addRemoteContactDirectory(replacement);
    const auto listed = core->getRemoteContactDirectories();
    if (std::find(listed.begin(), listed.end(), replacement) == listed.end()) {
        qWarning().noquote() << log().arg("LDAP server not saved: the SIP core did not take the directory");
        return false;
    }
    const bool replacing = mAdded && mDirectory != replacement;
    if (replacing) core->removeRemoteContactDirectory(mDirectory);
    // On disk before the save is told (atomically: a temporary file renamed over it), so that a directory confirmed
    // outlives an abnormal end of the program instead of reaching the file only at a clean quit. A file that cannot
    // be written undoes the swap: the SIP core searches with what the file holds, as the page says.
    if (!CoreSettings::writeFile(core->getConfig())) {
        core->removeRemoteContactDirectory(replacement);
        if (replacing) core->addRemoteContactDirectory(mDirectory);
        qWarning().noquote() << log().arg("LDAP server not saved: the configuration file could not be written");
        return false;
    }
    mDirectory = replacement;
    mAdded = true;
    if (auto list = core->getFriendListByName("ldap_friends")) core->removeFriendList(list);
    return true;
}

bool LdapModel::save() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto params = mParams->clone();
    // An empty field removes the password only where it showed one (a password the user typed and saved from this
    // page): the page is never given the saved password, so a field left empty, or typed in and emptied back, is no
    // removal, whether the secret store answered before the page opened, after it, or not yet. The password the
    // directory has then (read from the secret store, or still to come) stays, in the directory and in the store.
    if (params->getPassword().empty() && mShownPassword.empty() && mAdded) {
        params->setPassword(mDirectory->getLdapRemoteContactDirectory()->getPassword());
        mPasswordChanged = false;
    }
    if (!replaceDirectory(directoryLike(*mDraft, params))) {
        Q_EMIT saveFailed();
        return false;
    }
    qDebug().noquote() << log().arg("LDAP Server saved");
    // The password goes to the secret store, under its server and bind DN; the entry of other ones goes once it is
    // stored (a password that the file still holds leaves it then), and a failed write is reported: the password is
    // then kept for this run only. An unchanged password of an unchanged entry is left as it is; one of an entry
    // renamed (another server or bind DN) moves with it, also when the directory has not read it yet. A password
    // leaves the store only when the user removed it.
    const QString key = passwordKey(getServerUrl(), getBindDn());
    const std::string password = params->getPassword();
    const QString previousKey = mPasswordKey != key ? mPasswordKey : QString();
    QPointer<LdapModel> self(this);
    auto forgetEntry = [self](const QString &entry) {
        passwordstore::store(entry, {}, [self](bool deleted) {
            if (deleted) return;
            qWarning().noquote() << "[LdapModel] A former LDAP bind password could not be deleted from the secret "
                                    "store";
            if (self) Q_EMIT self->passwordNotDeleted();
        });
    };
    std::weak_ptr<talvio::LdapParams> weak = mDirectory->getLdapRemoteContactDirectory();
    if (!password.empty() ? mPasswordChanged || !previousKey.isEmpty() : mPasswordChanged) {
        passwordstore::store(key, password, [self, weak, password, previousKey, forgetEntry](bool stored) {
            if (!stored) {
                qWarning().noquote() << "[LdapModel] The LDAP bind password could not be kept in the secret store";
                if (self && password.empty())
                    Q_EMIT self->passwordNotDeleted();
                else if (self)
                    Q_EMIT self->passwordNotStored();
                return;
            }
            if (!password.empty()) forgetFilePassword(weak, password);
            if (!previousKey.isEmpty()) forgetEntry(previousKey);
        });
    } else if (!previousKey.isEmpty()) {
        movePassword(previousKey, key, weak, [forgetEntry, previousKey](bool moved) {
            if (moved) forgetEntry(previousKey);
        });
    }
    mPasswordKey = key;
    if (mPasswordChanged) mShownPassword = password;
    mPasswordChanged = false;
    Q_EMIT saved();
    return true;
}

void LdapModel::remove() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (mAdded && !core) {
        // The SIP core restarts (or the program quits): the directory stays in the file, and the list shows it.
        qWarning().noquote() << log().arg("LDAP server not removed: the SIP core is not there");
        Utils::showInformationPopup(
                translatedOr("LdapModel", QT_TRANSLATE_NOOP("LdapModel", "information_popup_error_title"), "Error"),
                translatedOr("LdapModel", QT_TRANSLATE_NOOP("LdapModel", "settings_contacts_ldap_remove_restarting"),
                             "The LDAP server was not deleted: the phone connection is restarting. Try again in a "
                             "moment."),
                false);
        return;
    }
    if (mAdded) {
        core->removeRemoteContactDirectory(mDirectory);
        // Out of the file before its password leaves the secret store: a removal that the file cannot take keeps
        // the server, with its password, rather than leave a server for the next start without one.
        if (!CoreSettings::writeFile(core->getConfig())) {
            core->addRemoteContactDirectory(mDirectory);
            qWarning().noquote() << log().arg("LDAP server not removed: the configuration file could not be written");
            // The page has gone back to the list, which still shows the server: the main window says why.
            Utils::showInformationPopup(
                    translatedOr("LdapModel", QT_TRANSLATE_NOOP("LdapModel", "information_popup_error_title"), "Error"),
                    translatedOr("LdapModel", QT_TRANSLATE_NOOP("LdapModel", "settings_contacts_ldap_remove_failed"),
                                 "The LDAP server was not deleted: the configuration file %1 could not be written.")
                            .arg(Utils::fromCoreString(core->getConfig()->getPath())),
                    false);
            return;
        }
    }
    mAdded = false;
    qDebug().noquote() << log().arg("LDAP Server removed");
    if (mPasswordKey.isEmpty()) {
        Q_EMIT removed();
        return;
    }
    // The removal is told once its password has left the secret store too, so that what the page shows as gone is
    // gone from both. A password the store keeps is told on the main window, where the user removed the server (the
    // page has gone back to the list).
    QPointer<LdapModel> self(this);
    // Only a directory that binds with a DN has a password to lose sight of.
    const auto params = mDirectory->getLdapRemoteContactDirectory();
    const bool bindsWithPassword =
            params && params->getAuthMethod() == talvio::Ldap::AuthMethod::Simple && !params->getBindDn().empty();
    passwordstore::store(mPasswordKey, {}, [self, bindsWithPassword](bool deleted) {
        if (!deleted && bindsWithPassword) {
            qWarning().noquote() << "[LdapModel] An LDAP server was removed, but its bind password could not be "
                                    "deleted from the secret store";
            Utils::showInformationPopup(
                    translatedOr("LdapModel", QT_TRANSLATE_NOOP("LdapModel", "information_popup_error_title"), "Error"),
                    translatedOr("LdapModel",
                                 QT_TRANSLATE_NOOP("LdapModel", "settings_contacts_ldap_password_not_deleted"),
                                 "The LDAP server was removed, but its password could not be deleted from the "
                                 "desktop's secret store."),
                    false);
        }
        if (self) Q_EMIT self->removed();
    });
}
