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

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

DEFINE_ABSTRACT_OBJECT(CarddavModel)

// The pages opened on the book of that record hear of its password, which the secret store gave late.
void tellStoredPassword(const std::string &record);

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

// The models of this run (SIP-core thread), which the secret store's late answers reach.
std::vector<CarddavModel *> &liveBookModels() {
    static std::vector<CarddavModel *> models;
    return models;
}

// The credentials whose password the secret store is still asked for (SIP-core thread), by record, with what waits
// for its answer: the synchronisations of their books, and saves that keep the password untouched.
std::map<std::string, std::vector<std::function<void()>>> &awaitingStore() {
    static std::map<std::string, std::vector<std::function<void()>>> awaiting;
    return awaiting;
}

void whenStoreAnswered(const std::string &record, std::function<void()> work) {
    auto &awaiting = awaitingStore();
    auto it = record.empty() ? awaiting.end() : awaiting.find(record);
    if (it == awaiting.end())
        work();
    else
        it->second.push_back(std::move(work));
}

// The secret store answered for that record (found, not found, or failed): what waited goes on.
void storeAnswered(const std::string &record) {
    auto &awaiting = awaitingStore();
    auto it = awaiting.find(record);
    if (it == awaiting.end()) return;
    auto waiting = std::move(it->second);
    awaiting.erase(it);
    for (const auto &work : waiting)
        work();
}

// The record of the credentials a book's synchronisation sends: its own record, or for a book with none the
// credential of its host it is sent (talvio::cardDavBookCredential).
std::string recordOfBook(const std::shared_ptr<talvio::Core> &core, const std::string &uri) {
    std::string record = recordedFor(core->getConfig(), uri);
    if (!record.empty()) return record;
    const auto credential = talvio::cardDavBookCredential(*core, uri);
    return credential ? recordOf(*credential) : std::string();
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

// SIP-core thread: the secret store's password for the credential of that record, which it reaches while it has none,
// and the pages opened on its book before it came.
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
    tellStoredPassword(record);
}

// The password of the credential of that record read from the secret store; the synchronisations of its book wait
// for the answer.
void readStoredPassword(const QString &key, const std::string &record) {
    awaitingStore().emplace(record, std::vector<std::function<void()>>());
    passwordstore::read(
            key,
            [record](const std::string &password) {
                giveStoredPassword(record, password);
                storeAnswered(record);
            },
            [record]() { storeAnswered(record); });
}

// The entry of a credential's password moved under another key (the book's new address or user name, or the book's
// address for a credential that an earlier version kept under its host), given to the credential of that record once
// moved; the synchronisations of its book wait for the move. Done when the move is over, with the password moved
// (empty without one).
void moveStoredPassword(const QString &from, const QString &to, const std::string &record,
                        std::function<void(const std::string &password)> done = {}) {
    if (from == to) return;
    awaitingStore().emplace(record, std::vector<std::function<void()>>());
    passwordstore::move(from, to, [record, done](const std::string &password) {
        if (!password.empty()) giveStoredPassword(record, password);
        if (done) done(password);
        storeAnswered(record);
    });
}

// A copy under a book's address of a credential kept under the book's host: the book, its record, its entry's key.
struct HostCopy {
    std::string uri, record;
    QString key;
};

// The secret store's entry of a credential kept under a book's host, read once and written under each copy's key,
// then deleted under the host's once all are written. Without an entry the copies hold nothing usable (neither
// password nor digest): they go, and their books are recorded as without credentials. Their books' synchronisations
// wait for the answer.
void moveHostEntry(const QString &hostKey, std::vector<HostCopy> copies) {
    for (const auto &copy : copies)
        awaitingStore().emplace(copy.record, std::vector<std::function<void()>>());
    auto settle = [copies]() {
        for (const auto &copy : copies)
            storeAnswered(copy.record);
    };
    passwordstore::read(
            hostKey,
            [hostKey, copies, settle](const std::string &password) {
                auto left = std::make_shared<size_t>(copies.size());
                auto allWritten = std::make_shared<bool>(true);
                for (const auto &copy : copies) {
                    giveStoredPassword(copy.record, password);
                    passwordstore::store(copy.key, password, [hostKey, left, allWritten](bool written) {
                        *allWritten = *allWritten && written;
                        if (--*left == 0 && *allWritten) passwordstore::store(hostKey, {});
                    });
                }
                settle();
            },
            [copies, settle]() {
                if (auto core = sipCore()) {
                    for (const auto &copy : copies) {
                        for (const auto &held : core->getAuthInfoList())
                            if (recordOf(*held) == copy.record && held->getPassword().empty() && held->getHa1().empty())
                                core->removeAuthInfo(held);
                        setRecord(core->getConfig(), copy.uri, talvio::CardDavNoCredentials);
                    }
                    CoreSettings::writeFile(core->getConfig());
                }
                settle();
            });
}

// A book's credential that an earlier version kept under the book's host ("127.0.0.1", not the book's address) is
// found by a SIP account's look-up of the same user name and host (registration, uploads, the account manager's
// requests), which would send the book's password to the SIP server: each book whose record names it gets a copy
// under its own address, recorded, and the one under the host goes. Its secret moves with it: its password or
// digest, and its entry in the secret store; a credential that holds none of them goes, its books recorded as
// without. A SIP account's credential, which such a record may name too, is never touched (talvio::
// isSipAccountCredential). The records that now name a copy whose password the store holds meanwhile.
std::set<std::string> moveCredentialsOffHosts(const std::shared_ptr<talvio::Core> &core) {
    auto config = core->getConfig();
    std::map<std::string, std::vector<std::string>> booksOf; // record -> the addresses of the books naming it
    for (const auto &list : core->getFriendsLists()) {
        if (list->getType() != talvio::FriendList::Type::CardDAV) continue;
        const std::string record = recordedFor(config, list->getUri());
        if (!record.empty() && record != talvio::CardDavNoCredentials) booksOf[record].push_back(list->getUri());
    }
    std::set<std::string> moving;
    std::vector<HostCopy> copies;
    bool changed = false;
    for (const auto &info : core->getAuthInfoList()) {
        const auto books = booksOf.find(recordOf(*info));
        if (books == booksOf.end() || !ofTheBook(core, *info)) continue;
        const auto &uris = books->second;
        if (std::find(uris.begin(), uris.end(), info->getDomain()) != uris.end()) continue; // under its address
        const QString hostKey = CarddavModel::passwordKey(*info);
        const bool inMemory = !info->getPassword().empty() || !info->getHa1().empty();
        core->removeAuthInfo(info);
        changed = true;
        for (const auto &uri : uris) {
            auto copy = info->clone();
            copy->setDomain(uri);
            copy->setPasswordKeptElsewhere(false);
            core->addAuthInfo(copy);
            const std::string record = recordOf(*copy);
            setRecord(config, uri, record);
            qInfo().noquote() << "[CarddavModel] An address book's credential kept under its host moves under its "
                                 "address:"
                              << Utils::addressForLog(Utils::fromCoreString(uri));
            if (!inMemory) {
                moving.insert(record);
                copies.push_back({uri, record, CarddavModel::passwordKey(*copy)});
            }
        }
        if (inMemory)
            passwordstore::store(hostKey, {}); // its password goes to the store under the new key with the others'
        else
            moveHostEntry(hostKey, std::move(copies));
        copies.clear();
    }
    if (changed && !CoreSettings::writeFile(config))
        qWarning().noquote() << "[CarddavModel] The address books' credentials moved under their addresses could not "
                                "be written to the configuration file (they are at the next write)";
    return moving;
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
    const auto moving = moveCredentialsOffHosts(core);
    auto config = core->getConfig();
    std::set<std::string> records;
    for (const auto &key : config->getKeysNamesList(talvio::CardDavCredentialsSection))
        records.insert(config->getString(talvio::CardDavCredentialsSection, key, ""));
    for (const auto &info : core->getAuthInfoList()) {
        if (!records.count(recordOf(*info)) || moving.count(recordOf(*info)) || info->isPasswordKeptElsewhere() ||
            !ofTheBook(core, *info))
            continue;
        if (!info->getPassword().empty()) {
            // The file holds it: it leaves the file once the store has it.
            keepInSecretStore(*info, "An address book's password could not be moved to the secret store: it stays in "
                                     "the configuration for now");
            continue;
        }
        readStoredPassword(passwordKey(*info), recordOf(*info));
    }
}

std::shared_ptr<CarddavModel> CarddavModel::create(const std::shared_ptr<talvio::FriendList> &list, QObject *parent) {
    // Released on the SIP-core thread whichever thread lets it go last.
    std::shared_ptr<CarddavModel> model(new CarddavModel(list, parent), &deleteLaterWhileRunning);
    model->setListener(std::shared_ptr<talvio::FriendListListener>(model, model.get()));
    return model;
}

CarddavModel::CarddavModel(const std::shared_ptr<talvio::FriendList> &list, QObject *)
    : Listener<talvio::FriendList, talvio::FriendListListener>(list) {
    Thread::mustBeInTalvioThread(getClassName());
    mFriendList = list;
    mStoreNewFriendsInIt = isListForNewFriends();
    liveBookModels().push_back(this);
}

CarddavModel::~CarddavModel() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto &models = liveBookModels();
    models.erase(std::remove(models.begin(), models.end(), this), models.end());
}

void tellStoredPassword(const std::string &record) {
    auto core = sipCore();
    if (!core) return;
    for (auto *model : liveBookModels())
        if (model->mFriendList && recordOfBook(core, model->mFriendList->getUri()) == record)
            Q_EMIT model->storedPasswordRead();
}

CarddavModel::Credentials CarddavModel::getCredentials() const {
    Credentials shown;
    auto core = sipCore();
    if (!core || !mFriendList) return shown;
    const auto credential = talvio::cardDavBookCredential(*core, mFriendList->getUri());
    if (!credential) return shown;
    shown.username = Utils::fromCoreString(credential->getUsername());
    shown.realm = Utils::fromCoreString(credential->getRealm());
    shown.passwordKept = !credential->getPassword().empty() || !credential->getHa1().empty() ||
                         awaitingStore().count(recordOf(*credential));
    return shown;
}

QString CarddavModel::getSyncError() const { return mFriendList ? syncErrorOf(mFriendList) : QString(); }

QString CarddavModel::syncErrorOf(const std::shared_ptr<talvio::FriendList> &book) {
    using Failure = talvio::FriendList::SyncFailure;
    const long status = book->getLastSyncFailureStatus();
    const QString code = QString::number(status);
    switch (book->getLastSyncFailure()) {
        case Failure::None:
            return {};
        case Failure::HttpStatus:
            if (status == 401 || status == 407) {
                // Refused, or asked for: a book that sends no password (an upgraded one that synchronised with the
                // SIP account's password, which it is no longer sent) is to be given its own.
                auto core = sipCore();
                const auto credential = core ? talvio::cardDavBookCredential(*core, book->getUri()) : nullptr;
                if (!credential || (credential->getPassword().empty() && credential->getHa1().empty()))
                    return tr("carddav_sync_error_credentials_needed").arg(code);
                return tr("carddav_sync_error_credentials_refused").arg(code);
            }
            if (status == 403) return tr("carddav_sync_error_forbidden").arg(code);
            if (status == 404 || status == 410) return tr("carddav_sync_error_not_found").arg(code);
            return tr("carddav_sync_error_http").arg(code);
        case Failure::Unreachable:
            return tr("carddav_sync_error_unreachable");
        case Failure::NoAddressBook:
            return tr("carddav_sync_error_no_address_book");
        case Failure::UnreadableAnswer:
            return tr("carddav_sync_error_unreadable");
        case Failure::CredentialsInClear:
            return tr("carddav_credentials_need_https_error");
        case Failure::NotSynchronisable:
            return tr("carddav_sync_error_not_synchronisable");
        case Failure::Cancelled:
            return tr("carddav_sync_error_cancelled");
    }
    return {};
}

namespace {
// Follows the synchronisation that a contact's addition to a book or removal from it asked for, and tells its failure
// on the main window, where the user changed the contact; then lets go.
class ContactChangeSync : public talvio::FriendListListener, public std::enable_shared_from_this<ContactChangeSync> {
public:
    explicit ContactChangeSync(uint64_t run) : mRun(run) {}
    void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &book, talvio::FriendList::SyncStatus status,
                             const std::string &) override {
        if (book->getToldSyncRun() != mRun || status == talvio::FriendList::SyncStatus::Started) return;
        auto self = shared_from_this();
        book->removeListener(self);
        if (status != talvio::FriendList::SyncStatus::Failure) return;
        Utils::showInformationPopup(
                CarddavModel::tr("carddav_contact_sync_failed_title"),
                CarddavModel::tr("carddav_contact_sync_failed_message")
                        .arg(Utils::fromCoreString(book->getDisplayName()), CarddavModel::syncErrorOf(book)),
                false);
    }

private:
    uint64_t mRun;
};
} // namespace

void CarddavModel::synchronize(const std::shared_ptr<talvio::FriendList> &book, bool byContactChange) {
    Thread::mustBeInTalvioThread(QStringLiteral("CarddavModel::synchronize"));
    auto core = sipCore();
    if (!core || !book) return;
    std::weak_ptr<talvio::FriendList> weak = book;
    whenStoreAnswered(recordOfBook(core, book->getUri()), [weak, byContactChange]() {
        auto book = weak.lock();
        if (!book) return;
        const uint64_t run = book->synchronizeFriendsFromServer();
        // The status of its run is told later, as the SIP core iterates.
        if (byContactChange) book->addListener(std::make_shared<ContactChangeSync>(run));
    });
}

bool CarddavModel::isListForNewFriends() const {
    if (!mFriendList) return false;
    auto list = SettingsModel::getCardDAVListForNewFriends();
    return list && list->getDisplayName() == mFriendList->getDisplayName();
}

void CarddavModel::save(std::string displayName, std::string uri, std::string username, std::string password,
                        bool passwordEdited, std::string realm, bool storeNewFriendsInIt) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if ((!username.empty() || (passwordEdited && !password.empty())) && credentialsWouldTravelInClear(uri)) {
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
    const std::string previousUri = mFriendList ? mFriendList->getUri() : std::string();
    // The password kept untouched is the book's: one the secret store has not given yet is waited for.
    const auto current = previousUri.empty() ? nullptr : talvio::cardDavBookCredential(*core, previousUri);
    if (!passwordEdited && current && awaitingStore().count(recordOf(*current))) {
        QPointer<CarddavModel> self(this);
        whenStoreAnswered(recordOf(*current), [=]() {
            if (self) self->save(displayName, uri, username, password, passwordEdited, realm, storeNewFriendsInIt);
        });
        return;
    }
    if (!passwordEdited) password = current ? current->getPassword() : std::string();
    const auto createdBefore = mCreatedAuthInfo;
    auto config = core->getConfig();
    // The record of the book's own credentials follows its address; what this save changes there, and only that,
    // is given back with the credentials should the file not take it.
    const std::string recordBefore = previousUri.empty() ? std::string() : recordedFor(config, previousUri);
    const std::string recordAtUriBefore = recordedFor(config, uri);
    const bool formerOwn = !recordBefore.empty() && recordBefore != talvio::CardDavNoCredentials &&
                           !recordedByAnotherBook(core, mFriendList, recordBefore);
    std::list<std::shared_ptr<const talvio::AuthInfo>> removed;
    std::shared_ptr<talvio::AuthInfo> added;
    // The entry of the secret store that a password only the store holds moves from, with the book (to the new
    // address or user name).
    QString movedFrom;
    if (!username.empty()) {
        // The book's credential is kept under its address, not its host: a SIP account of the same host and user name
        // (a PBX's phone book, the extension as user name) keeps its own, which is never sent to the book, and neither
        // replaces the other. A realm is not needed: without one the SIP core keeps the password, and the server's
        // challenge names the realm it answers. The book's former own credentials (another user name, or its former
        // address) go.
        const auto created = talvio::Factory::get()->createAuthInfo(username, "", password, "", realm, uri);
        const bool sameSecret = current && current->getUsername() == username && current->getRealm() == realm;
        if (!passwordEdited && current && password.empty() && sameSecret) created->setHa1(current->getHa1());
        const bool unchanged = !passwordEdited && current && current->getDomain() == uri && sameSecret &&
                               recordBefore == recordOf(*created);
        if (unchanged) {
            // Saved as it was: the credential, and its secret where it is kept, stay as they are.
            mCreatedAuthInfo = std::const_pointer_cast<talvio::AuthInfo>(current);
        } else {
            if (!passwordEdited && current && password.empty() && created->getHa1().empty() &&
                passwordKey(*current) != passwordKey(*created))
                movedFrom = passwordKey(*current);
            for (const auto &info : core->getAuthInfoList())
                if (info->isEqualButAlgorithms(created) ||
                    (formerOwn && recordOf(*info) == recordBefore && ofTheBook(core, *info)))
                    removed.push_back(info);
            for (const auto &info : removed)
                core->removeAuthInfo(info);
            qInfo().noquote() << log().arg("Adding auth info with username") << Utils::fromCoreString(username);
            added = created;
            mCreatedAuthInfo = created;
            core->addAuthInfo(mCreatedAuthInfo);
        }
        if (!previousUri.empty() && previousUri != uri) setRecord(config, previousUri, {});
        setRecord(config, uri, recordOf(*mCreatedAuthInfo));
    } else {
        // No user name: the book has no credentials, its own former ones go.
        qInfo().noquote() << log().arg("Address book saved without credentials");
        if (formerOwn)
            for (const auto &info : core->getAuthInfoList())
                if (recordOf(*info) == recordBefore && ofTheBook(core, *info)) removed.push_back(info);
        for (const auto &info : removed)
            core->removeAuthInfo(info);
        mCreatedAuthInfo.reset();
        if (!previousUri.empty() && previousUri != uri) setRecord(config, previousUri, {});
        setRecord(config, uri, talvio::CardDavNoCredentials);
    }
    // The SIP core keeps the book in its database at once: its credentials go to the file first, so that an abnormal
    // end never brings the book back without them. A file that cannot be written keeps neither.
    if (!CoreSettings::writeFile(config)) {
        if (added) core->removeAuthInfo(added);
        for (const auto &info : removed)
            core->addAuthInfo(info);
        mCreatedAuthInfo = createdBefore;
        setRecord(config, uri, recordAtUriBefore);
        if (!previousUri.empty()) setRecord(config, previousUri, recordBefore);
        qWarning().noquote() << log().arg("Address book not saved: the configuration file could not be written");
        Q_EMIT saved(false, tr("carddav_configuration_not_written_error").arg(configPath(core)));
        return;
    }
    const QString key = added ? passwordKey(*added) : QString();
    if (added && !movedFrom.isEmpty()) {
        // Only the secret store holds the password: its entry moves with the book.
        moveStoredPassword(movedFrom, key, recordOf(*added));
    } else if (added) {
        // The password to the secret store (the file has it meanwhile, as it had before).
        keepInSecretStore(*added, "An address book's password could not be kept in the secret store: the configuration "
                                  "keeps the book's credentials as before (without a realm the password, with one its "
                                  "digest alone)");
    }
    // Those of the book's former credentials, kept under another entry, leave it.
    for (const auto &info : removed)
        if (passwordKey(*info) != key && passwordKey(*info) != movedFrom) passwordstore::store(passwordKey(*info), {});
    if (!mFriendList) {
        mFriendList = core->createFriendList();
        mFriendList->setType(talvio::FriendList::Type::CardDAV);
        mFriendList->enableDatabaseStorage(true);
        setMonitor(mFriendList);
    }
    bool inCore = false;
    for (const auto &list : core->getFriendsLists())
        if (list == mFriendList) inCore = true;
    if (!inCore) core->addFriendList(mFriendList);
    mFriendList->setDisplayName(displayName);
    mFriendList->setUri(uri);
    mStoreNewFriendsInIt = storeNewFriendsInIt;
    QPointer<CarddavModel> self(this);
    whenStoreAnswered(recordOfBook(core, uri), [self]() {
        if (self) self->startSaveSync();
    });
}

void CarddavModel::startSaveSync() {
    if (!mFriendList) return;
    mSaveRun = mFriendList->synchronizeFriendsFromServer();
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
    // Every run of the book is shown by its page and the list of books; the one that a save started is told too.
    const bool ofSave = mSaveRun != 0 && friendList->getToldSyncRun() == mSaveRun;
    if (status != talvio::FriendList::SyncStatus::Started) Q_EMIT syncErrorChanged(syncErrorOf(friendList));
    if (!ofSave) return;
    const QString address = Utils::addressForLog(Utils::fromCoreString(friendList->getUri()));
    switch (status) {
        case talvio::FriendList::SyncStatus::Successful: {
            qInfo().noquote() << log().arg("Successfully synchronized:") << address;
            mSaveRun = 0;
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
            qWarning().noquote() << log().arg("Synchronization failure:") << address;
            mSaveRun = 0;
            Q_EMIT saved(false, syncErrorOf(friendList));
            break;
        case talvio::FriendList::SyncStatus::Started:
            qInfo().noquote() << log().arg("Sync started");
            Q_EMIT syncStarted();
            break;
    }
}
