#include "contacts/CarddavModel.hpp"

#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QUrl>

DEFINE_ABSTRACT_OBJECT(CarddavModel)

namespace {
// The host the credentials of an address book belong to.
std::string hostOf(const std::string &uri) {
    return Utils::toCoreString(QUrl(Utils::fromCoreString(uri)).host().toLower());
}

// The credentials that the SIP core sends to the book's server (a book saved in an earlier run): those kept for its
// host that are no account's.
std::list<std::shared_ptr<const talvio::AuthInfo>> credentialsOfBook(const std::shared_ptr<talvio::Core> &core,
                                                                     const std::string &uri) {
    const std::string host = hostOf(uri);
    std::list<std::shared_ptr<const talvio::AuthInfo>> found;
    if (host.empty()) return found;
    const auto sameDomain = [](const std::string &a, const std::string &b) {
        return Utils::fromCoreString(a).compare(Utils::fromCoreString(b), Qt::CaseInsensitive) == 0;
    };
    for (const auto &info : core->getAuthInfoList()) {
        if (!sameDomain(info->getDomain(), host)) continue;
        bool ofAnAccount = false;
        for (const auto &account : core->getAccountList()) {
            const auto params = account->getParams();
            const auto identity = params ? params->getIdentityAddress() : nullptr;
            if (identity && identity->getUsername() == info->getUsername() &&
                sameDomain(identity->getDomain(), info->getDomain()))
                ofAnAccount = true;
        }
        if (!ofAnAccount) found.push_back(info);
    }
    return found;
}

// Whether another address book of the SIP core is on the server of this one: the credentials kept for that host may
// then be the other book's.
bool anotherBookOnHost(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::FriendList> &book) {
    const std::string host = hostOf(book->getUri());
    for (const auto &list : core->getFriendsLists())
        if (list != book && list->getType() == talvio::FriendList::Type::CardDAV && hostOf(list->getUri()) == host)
            return true;
    return false;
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

// Credentials travel in clear over plain http: they go only to https addresses, or to this very machine (the SIP
// core's synchronisation draws the same line).
bool credentialsWouldTravelInClear(const std::string &uri) {
    const QUrl url(Utils::fromCoreString(uri));
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
    const QString host = url.host().toLower();
    return host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost") && host != QLatin1String("::1");
}
} // namespace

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
    // What this save replaces, and only that, is given back should the file not take it.
    mRemovedAuthInfo.reset();
    if (!username.empty() && !realm.empty()) {
        // Only the credentials of this server are replaced: those of a SIP account with the same realm and user
        // name stay.
        const std::string host = hostOf(uri);
        for (const auto &info : core->getAuthInfoList())
            if (info->getUsername() == username && info->getRealm() == realm && info->getDomain() == host)
                mRemovedAuthInfo = info;
        if (mRemovedAuthInfo) {
            qWarning().noquote() << log().arg("Auth info with username " + Utils::fromCoreString(username) +
                                              " already exists, removing it first.");
            core->removeAuthInfo(mRemovedAuthInfo);
        }
        qInfo().noquote() << log().arg("Adding auth info with username") << Utils::fromCoreString(username);
        mCreatedAuthInfo = talvio::Factory::get()->createAuthInfo(username, "", password, "", realm, host);
        core->addAuthInfo(mCreatedAuthInfo);
    } else {
        qInfo().noquote() << log().arg("No auth info provided upon saving.");
    }
    // The SIP core keeps the book in its database at once: its credentials go to the file first, so that an abnormal
    // end never brings the book back without them. A file that cannot be written keeps neither.
    if (!CoreSettings::writeFile(core->getConfig())) {
        if (mCreatedAuthInfo != createdBefore) core->removeAuthInfo(mCreatedAuthInfo);
        if (mRemovedAuthInfo) core->addAuthInfo(mRemovedAuthInfo);
        mCreatedAuthInfo = createdBefore;
        mRemovedAuthInfo.reset();
        qWarning().noquote() << log().arg("Address book not saved: the configuration file could not be written");
        Q_EMIT saved(false, tr("carddav_configuration_not_written_error").arg(configPath(core)));
        return;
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
    // The credentials leave the file before the book leaves the database: a removal that the file cannot take
    // keeps both, rather than leave credentials of a book that is gone. Those of a book of an earlier run are known
    // by its server only: while another book is on that server they stay, as they may be that book's.
    const auto credentials = mCreatedAuthInfo ? std::list<std::shared_ptr<const talvio::AuthInfo>>{mCreatedAuthInfo}
                             : anotherBookOnHost(core, mFriendList)
                                     ? std::list<std::shared_ptr<const talvio::AuthInfo>>{}
                                     : credentialsOfBook(core, mFriendList->getUri());
    if (!credentials.empty()) {
        for (const auto &info : credentials)
            core->removeAuthInfo(info);
        if (!CoreSettings::writeFile(core->getConfig())) {
            for (const auto &info : credentials)
                core->addAuthInfo(info);
            qWarning().noquote() << log().arg("Address book not removed: the configuration file could not be written");
            // The page has gone back to the list, which still shows the book: the main window says why.
            Utils::showInformationPopup(tr("information_popup_error_title"),
                                        tr("settings_contacts_carddav_remove_failed").arg(configPath(core)), false);
            return;
        }
    }
    core->removeFriendList(mFriendList);
    qInfo().noquote() << log().arg("Friend list removed:") << Utils::fromCoreString(mFriendList->getUri());
    Q_EMIT removed();
}

void CarddavModel::onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &friendList,
                                       talvio::FriendList::SyncStatus status, const std::string &message) {
    qInfo().noquote() << log().arg("carddav sync status changed :") << Utils::fromCoreString(message)
                      << static_cast<int>(status);
    switch (status) {
        case talvio::FriendList::SyncStatus::Successful: {
            qInfo().noquote() << log().arg("Successfully synchronized:")
                              << Utils::fromCoreString(mFriendList ? mFriendList->getUri() : std::string());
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
                                 << Utils::fromCoreString(mFriendList ? mFriendList->getUri() : std::string());
            setMonitor(nullptr);
            Q_EMIT saved(false, Utils::fromCoreString(message));
            break;
        case talvio::FriendList::SyncStatus::Started:
            qInfo().noquote() << log().arg("Sync started");
            Q_EMIT syncStarted();
            break;
    }
}
