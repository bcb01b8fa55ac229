#include "contacts/CarddavModel.hpp"

#include "bridge/Thread.hpp"
#include "contacts/PasswordStore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/Utils.hpp"

#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QUrl>
#include <set>

DEFINE_ABSTRACT_OBJECT(CarddavModel)

namespace {
// The credentials each address book was saved with are recorded by the book's address (the SIP core's
// [carddav_credentials], talvio/friend_list.hh): the book's own, which alone its synchronisation sends and its removal
// takes out, whatever else is kept for its host (a SIP account's, the provisioning credential, another book's).
std::string recordOf(const talvio::AuthInfo &info) { return talvio::cardDavCredentialsRecord(info); }

std::string recordedFor(const std::shared_ptr<talvio::Config> &config, const std::string &uri) {
    return config->getString(talvio::CardDavCredentialsSection, talvio::cardDavCredentialsKey(uri), "");
}

void setRecord(const std::shared_ptr<talvio::Config> &config, const std::string &uri, const std::string &record) {
    if (record.empty())
        config->cleanEntry(talvio::CardDavCredentialsSection, talvio::cardDavCredentialsKey(uri));
    else
        config->setString(talvio::CardDavCredentialsSection, talvio::cardDavCredentialsKey(uri), record);
}

// Whether another address book of the SIP core was saved with these credentials.
bool recordedByAnotherBook(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::FriendList> &book,
                           const std::string &record) {
    for (const auto &list : core->getFriendsLists())
        if (list != book && list->getType() == talvio::FriendList::Type::CardDAV &&
            recordedFor(core->getConfig(), list->getUri()) == record)
            return true;
    return false;
}

// Whether a book may take the credential its record names: not a SIP account's, which an earlier version's record of
// a book on the account's host, with the account's user name, may name (talvio::isSipAccountCredential).
bool ofTheBook(const std::shared_ptr<talvio::Core> &core, const talvio::AuthInfo &info) {
    return !talvio::isSipAccountCredential(*core, info);
}

// The book's own credentials: those it was saved with (in this run, or recorded by an earlier one), unless another
// book was saved with them too, or they are a SIP account's; none for a book saved without any. A book saved by a
// version that kept no record has none that can be told its own: whatever the SIP core keeps for its host may be
// another service's (an upload service's, the provisioning user's), so all of it stays. A credential left behind is
// harmless; one taken from the service it belongs to is lost.
std::list<std::shared_ptr<const talvio::AuthInfo>>
ownCredentials(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::FriendList> &book,
               const std::shared_ptr<const talvio::AuthInfo> &created) {
    auto config = core->getConfig();
    std::string record = created ? recordOf(*created) : recordedFor(config, book->getUri());
    std::list<std::shared_ptr<const talvio::AuthInfo>> found;
    if (record.empty() || record == talvio::CardDavNoCredentials || recordedByAnotherBook(core, book, record))
        return found;
    for (const auto &info : core->getAuthInfoList())
        if (recordOf(*info) == record && ofTheBook(core, *info)) found.push_back(info);
    return found;
}

// The SIP core while its model is there (neither is once the program quits).
std::shared_ptr<talvio::Core> sipCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

// The path of the configuration file, for the texts that say it cannot be written.
QString configPath(const std::shared_ptr<talvio::Core> &core) {
    return Utils::fromCoreString(core->getConfig()->getPath());
}

// SIP-core thread, once the secret store holds the password of a book's credential: the SIP core's credential of that
// record, while it still has that password, keeps it in memory only from now on, and the file is written without it
// (nor its digest).
void keepOutOfFile(const std::string &record, const std::string &password) {
    auto core = sipCore();
    if (!core) return;
    for (const auto &info : core->getAuthInfoList()) {
        if (recordOf(*info) != record || info->getPassword() != password || info->isPasswordKeptElsewhere()) continue;
        info->setPasswordKeptElsewhere(true);
        core->addAuthInfo(info);
        passwordstore::writeFileWithout(core->getConfig(), QStringLiteral("CarddavModel"),
                                        QStringLiteral("a CardDAV address book's password"));
        return;
    }
}

// The password of a book's credential goes to the secret store (an empty one takes the entry out) and leaves the file
// once stored, and only then; one that the store cannot take stays in the file as the SIP core keeps it, and
// notStored is logged.
void keepInSecretStore(const talvio::AuthInfo &credential, const char *notStored) {
    const std::string record = recordOf(credential), password = credential.getPassword();
    passwordstore::store(CarddavModel::passwordKey(credential), password, [record, password, notStored](bool stored) {
        if (password.empty()) return;
        if (stored)
            keepOutOfFile(record, password);
        else
            qWarning().noquote() << "[CarddavModel]" << notStored;
    });
}

// SIP-core thread: the secret store's password for the credential of that record, which it reaches while it has none.
void giveStoredPassword(const std::string &record, const std::string &password) {
    auto core = sipCore();
    if (!core) return;
    for (const auto &info : core->getAuthInfoList()) {
        if (recordOf(*info) != record || !info->getPassword().empty()) continue;
        info->setPassword(password);
        info->setHa1({}); // made again from the password, where the realm is known
        info->setPasswordKeptElsewhere(true);
        core->addAuthInfo(info);
    }
}

// Credentials travel in clear over plain http: they go only to https addresses, or to this very machine (the SIP
// core's synchronisation draws the same line).
bool credentialsWouldTravelInClear(const std::string &uri) {
    const QUrl url(Utils::fromCoreString(uri));
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
    const QString host = url.host().toLower();
    return host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost") && host != QLatin1String("::1");
}
} // namespace

QString CarddavModel::passwordKey(const talvio::AuthInfo &credential) {
    return QStringLiteral("carddav/%1 %2")
            .arg(Utils::fromCoreString(credential.getDomain()), Utils::fromCoreString(credential.getUsername()));
}

void CarddavModel::keepPasswordsInSecretStore() {
    Thread::mustBeInTalvioThread(QStringLiteral("CarddavModel::keepPasswordsInSecretStore"));
    auto core = sipCore();
    if (!core) return;
    // The books' own credentials, as their records name them: no other (a SIP account's, the provisioning user's,
    // one an older version kept for a book's host that may be another service's) is touched.
    auto config = core->getConfig();
    std::set<std::string> records;
    for (const auto &key : config->getKeysNamesList(talvio::CardDavCredentialsSection))
        records.insert(config->getString(talvio::CardDavCredentialsSection, key, ""));
    for (const auto &info : core->getAuthInfoList()) {
        if (!records.count(recordOf(*info)) || info->isPasswordKeptElsewhere() || !ofTheBook(core, *info)) continue;
        if (!info->getPassword().empty()) {
            // The file holds it: it leaves the file once the store has it.
            keepInSecretStore(*info, "An address book's password could not be moved to the secret store: it stays in "
                                     "the configuration for now");
            continue;
        }
        const std::string record = recordOf(*info);
        passwordstore::read(passwordKey(*info),
                            [record](const std::string &password) { giveStoredPassword(record, password); });
    }
}

std::shared_ptr<CarddavModel> CarddavModel::create(const std::shared_ptr<talvio::FriendList> &list, QObject *parent) {
    // Released on the SIP-core thread whichever thread lets it go last.
    std::shared_ptr<CarddavModel> model(new CarddavModel(list, parent), &deleteLaterWhileRunning);
    model->setListener(std::shared_ptr<talvio::FriendListListener>(model, model.get()));
    return model;
}

CarddavModel::CarddavModel(const std::shared_ptr<talvio::FriendList> &list, QObject *)
    : Listener<talvio::FriendList, talvio::FriendListListener>(nullptr) {
    Thread::mustBeInTalvioThread(getClassName());
    mFriendList = list;
    mStoreNewFriendsInIt = isListForNewFriends();
}

CarddavModel::~CarddavModel() { Thread::mustBeInTalvioThread(sFunctionName); }

bool CarddavModel::isListForNewFriends() const {
    if (!mFriendList) return false;
    auto list = SettingsModel::getCardDAVListForNewFriends();
    return list && list->getDisplayName() == mFriendList->getDisplayName();
}

void CarddavModel::save(std::string displayName, std::string uri, std::string username, std::string password,
                        std::string realm, bool storeNewFriendsInIt) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if ((!username.empty() || !password.empty()) && credentialsWouldTravelInClear(uri)) {
        // Refused before anything is stored: neither the password nor the address book is kept.
        qWarning().noquote() << log().arg("Address book not saved: credentials for a plain http address");
        Q_EMIT saved(false, tr("carddav_credentials_need_https_error"));
        return;
    }
    auto core = sipCore();
    if (!core) {
        // The SIP core is gone (the program quits) or restarts: nothing is stored.
        qWarning().noquote() << log().arg("Address book not saved: the SIP core is not there");
        Q_EMIT saved(false, tr("carddav_core_stopped_error"));
        return;
    }
    const auto createdBefore = mCreatedAuthInfo;
    auto config = core->getConfig();
    // The record of the book's own credentials follows its address; what this save changes there, and only that,
    // is given back with the credentials should the file not take it.
    const std::string previousUri = mFriendList ? mFriendList->getUri() : std::string();
    const std::string recordBefore = previousUri.empty() ? std::string() : recordedFor(config, previousUri);
    const std::string recordAtUriBefore = recordedFor(config, uri);
    std::list<std::shared_ptr<const talvio::AuthInfo>> removed;
    if (!username.empty()) {
        // The book's credential is kept under its address, not its host: a SIP account of the same host and user name
        // (a PBX's phone book, the extension as user name) keeps its own, which is never sent to the book, and neither
        // replaces the other. A realm is not needed: without one the SIP core keeps the password, and the server's
        // challenge names the realm it answers. The book's former own credentials (another user name, or its former
        // address) go.
        const auto created = talvio::Factory::get()->createAuthInfo(username, "", password, "", realm, uri);
        const bool formerOwn = !recordBefore.empty() && !recordedByAnotherBook(core, mFriendList, recordBefore);
        bool exists = false;
        for (const auto &info : core->getAuthInfoList()) {
            const bool same = info->isEqualButAlgorithms(created);
            exists = exists || same;
            if (same || (formerOwn && recordOf(*info) == recordBefore && ofTheBook(core, *info)))
                removed.push_back(info);
        }
        if (exists)
            qWarning().noquote() << log().arg("Auth info with username " + Utils::fromCoreString(username) +
                                              " already exists, removing it first.");
        for (const auto &info : removed)
            core->removeAuthInfo(info);
        qInfo().noquote() << log().arg("Adding auth info with username") << Utils::fromCoreString(username);
        mCreatedAuthInfo = created;
        core->addAuthInfo(mCreatedAuthInfo);
        if (!previousUri.empty() && previousUri != uri) setRecord(config, previousUri, {});
        setRecord(config, uri, recordOf(*mCreatedAuthInfo));
    } else {
        qInfo().noquote() << log().arg("No auth info provided upon saving.");
        if (!previousUri.empty() && previousUri != uri && !recordBefore.empty()) {
            setRecord(config, previousUri, {});
            setRecord(config, uri, recordBefore);
        } else if (!mFriendList) {
            // A new book without credentials: its removal takes none, not one its server has for something else.
            setRecord(config, uri, talvio::CardDavNoCredentials);
        }
    }
    // The SIP core keeps the book in its database at once: its credentials go to the file first, so that an abnormal
    // end never brings the book back without them. A file that cannot be written keeps neither.
    if (!CoreSettings::writeFile(config)) {
        if (mCreatedAuthInfo != createdBefore) core->removeAuthInfo(mCreatedAuthInfo);
        for (const auto &info : removed)
            core->addAuthInfo(info);
        mCreatedAuthInfo = createdBefore;
        setRecord(config, uri, recordAtUriBefore);
        if (!previousUri.empty()) setRecord(config, previousUri, recordBefore);
        qWarning().noquote() << log().arg("Address book not saved: the configuration file could not be written");
        Q_EMIT saved(false, tr("carddav_configuration_not_written_error").arg(configPath(core)));
        return;
    }
    if (!username.empty()) {
        // The password to the secret store (the file has it meanwhile, as it had before); those of the book's former
        // credentials, kept under another entry, leave it.
        keepInSecretStore(*mCreatedAuthInfo,
                          "An address book's password could not be kept in the secret store: the configuration keeps "
                          "the book's credentials as before (without a realm the password, with one its digest alone)");
        const QString key = passwordKey(*mCreatedAuthInfo);
        for (const auto &info : removed)
            if (passwordKey(*info) != key) passwordstore::store(passwordKey(*info), {});
    }
    if (!mFriendList) {
        mFriendList = core->createFriendList();
        mFriendList->setType(talvio::FriendList::Type::CardDAV);
        mFriendList->enableDatabaseStorage(true);
    }
    bool inCore = false;
    for (const auto &list : core->getFriendsLists())
        if (list == mFriendList) inCore = true;
    if (!inCore) core->addFriendList(mFriendList);
    mFriendList->setDisplayName(displayName);
    mFriendList->setUri(uri);
    mStoreNewFriendsInIt = storeNewFriendsInIt;
    setMonitor(mFriendList);
    mFriendList->synchronizeFriendsFromServer();
}

void CarddavModel::remove() {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!mFriendList) return; // never saved: nothing in the core
    auto core = sipCore();
    if (!core) {
        qWarning().noquote() << log().arg("Address book not removed: the SIP core is not there");
        Utils::showInformationPopup(tr("information_popup_error_title"),
                                    tr("settings_contacts_carddav_remove_restarting"), false);
        return;
    }
    // The book's own credentials, and their record, leave the file before the book leaves the database: a removal
    // that the file cannot take keeps both, rather than leave credentials of a book that is gone. Whatever else is
    // kept for its host stays.
    auto config = core->getConfig();
    const auto credentials = ownCredentials(core, mFriendList, mCreatedAuthInfo);
    const std::string record = recordedFor(config, mFriendList->getUri());
    if (!credentials.empty() || !record.empty()) {
        for (const auto &info : credentials)
            core->removeAuthInfo(info);
        setRecord(config, mFriendList->getUri(), {});
        if (!CoreSettings::writeFile(config)) {
            for (const auto &info : credentials)
                core->addAuthInfo(info);
            setRecord(config, mFriendList->getUri(), record);
            qWarning().noquote() << log().arg("Address book not removed: the configuration file could not be written");
            // The page has gone back to the list, which still shows the book: the main window says why.
            Utils::showInformationPopup(tr("information_popup_error_title"),
                                        tr("settings_contacts_carddav_remove_failed").arg(configPath(core)), false);
            return;
        }
    }
    core->removeFriendList(mFriendList);
    qInfo().noquote() << log().arg("Friend list removed:")
                      << Utils::addressForLog(Utils::fromCoreString(mFriendList->getUri()));
    // Their passwords leave the secret store. One that the store held and cannot delete is told on the main window,
    // where the user removed the book (the page has gone back to the list).
    for (const auto &info : credentials) {
        const bool inStore = info->isPasswordKeptElsewhere();
        passwordstore::store(passwordKey(*info), {}, [inStore](bool deleted) {
            if (deleted || !inStore) return;
            qWarning().noquote() << "[CarddavModel] An address book was removed, but its password could not be "
                                    "deleted from the secret store";
            Utils::showInformationPopup(tr("information_popup_error_title"),
                                        tr("settings_contacts_carddav_password_not_deleted"), false);
        });
    }
    Q_EMIT removed();
}

void CarddavModel::onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &friendList,
                                       talvio::FriendList::SyncStatus status, const std::string &message) {
    qInfo().noquote() << log().arg("carddav sync status changed :") << Utils::fromCoreString(message)
                      << static_cast<int>(status);
    switch (status) {
        case talvio::FriendList::SyncStatus::Successful: {
            qInfo().noquote() << log().arg("Successfully synchronized:")
                              << Utils::addressForLog(
                                         Utils::fromCoreString(mFriendList ? mFriendList->getUri() : std::string()));
            setMonitor(nullptr);
            // The setting names this book when its flag is on; it is cleared only when it named this book.
            if (mStoreNewFriendsInIt)
                SettingsModel::setCardDAVListForNewFriends(friendList->getDisplayName());
            else if (auto current = SettingsModel::getCardDAVListForNewFriends();
                     current && current->getDisplayName() == friendList->getDisplayName())
                SettingsModel::setCardDAVListForNewFriends("");
            // The choice on disk before the page says the book is synchronized.
            if (auto core = sipCore(); core && !CoreSettings::writeFile(core->getConfig())) {
                Q_EMIT saved(false, tr("carddav_choice_not_written_error").arg(configPath(core)));
                break;
            }
            Q_EMIT saved(true, Utils::fromCoreString(message));
            break;
        }
        case talvio::FriendList::SyncStatus::Failure:
            qWarning().noquote() << log().arg("Synchronization failure:")
                                 << Utils::addressForLog(
                                            Utils::fromCoreString(mFriendList ? mFriendList->getUri() : std::string()));
            setMonitor(nullptr);
            Q_EMIT saved(false, Utils::fromCoreString(message));
            break;
        case talvio::FriendList::SyncStatus::Started:
            qInfo().noquote() << log().arg("Sync started");
            Q_EMIT syncStarted();
            break;
    }
}
