/*
 * Runs contact searches on a talvio::MagicSearch and hands the outcome on as signals. search()
 * sets the limit, drops directory sources that the settings rule out and starts the query; the
 * library later calls onResultsLimitReached, if the limit was hit, and then
 * onSearchResultsReceived. That one publishes the results first, then announces their contacts and
 * passes LDAP ones to updateFriendListWithFriend, which keeps the local copy. The work belongs on
 * the SIP-core thread, and callbacks arrive only once setListener has registered a listener.
 */
#include "sipcore/MagicSearchModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/search_result.hh"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(MagicSearchModel)

namespace {
constexpr int LdapServers = int(TalvioEnums::MagicSearchSource::LdapServers);
constexpr int RemoteCardDAV = int(TalvioEnums::MagicSearchSource::RemoteCardDAV);
} // namespace

MagicSearchModel::MagicSearchModel(const std::shared_ptr<talvio::MagicSearch> &data, FriendListLookup friendLists,
                                   QObject *)
    : Listener(data), mLastSearch(), mFriendLists(std::move(friendLists)) {
    Thread::mustBeInTalvioThread("MagicSearchModel");
}

// ~Listener, run after this body, takes a remaining listener off the search object, so the last
// owner must let go on the SIP-core thread.
MagicSearchModel::~MagicSearchModel() { Thread::mustBeInTalvioThread("~" + getClassName()); }

void MagicSearchModel::search(QString filter, int sourceFlags, TalvioEnums::MagicSearchAggregation aggregation,
                              int maxResults) {
    // The text goes to the SIP core as typed: it folds the case of the text and of the names alike, in every script
    // (a text lower-cased here first would not match a name that folds otherwise, "İ").
    mLastSearch = filter.toLower();
    // Set before the query starts, since the limit lives on the search object and is not an
    // argument of the query.
    setMaxResults(maxResults);
    auto settings = CoreSettings::get();
    const int cardDavMinimum = settings ? settings->getCardDAVMinCharResearch() : 0;
    if (filter.isEmpty() || filter == "*") {
        // Listing everything asks LDAP only when contact syncing is on; without settings the
        // source is dropped.
        if ((sourceFlags & LdapServers) && !(settings && settings->getSyncLdapContacts())) sourceFlags &= ~LdapServers;
        // The length test below would not do here: "*" has one character, so with a minimum of 1
        // it would pass although it stands for an empty text.
        if ((sourceFlags & RemoteCardDAV) && cardDavMinimum > 0) sourceFlags &= ~RemoteCardDAV;
    }
    if ((sourceFlags & RemoteCardDAV) && filter.size() < cardDavMinimum) sourceFlags &= ~RemoteCardDAV;
    qInfo().noquote() << log().arg("Searching ") << filter << " from " << sourceFlags << " with limit " << maxResults;
    const auto libraryAggregation = TalvioEnums::toTalvio(aggregation);
    const std::string text = filter == "*" ? std::string() : BaseUtils::toCoreString(filter);
    if (mMonitor) mMonitor->getContactsListAsync(text, "", sourceFlags, libraryAggregation);
}

void MagicSearchModel::setMaxResults(int maxResults) {
    if (!mMonitor) return;
    const bool limited = mMonitor->getLimitedSearch();
    // Returns when nothing changes, so maxResultsChanged is emitted for real changes only: with a
    // limit of 50, another 50 is silent, while 0 lifts it and emits 0.
    if ((maxResults > 0 && limited && int(mMonitor->getSearchLimit()) == maxResults) || (maxResults <= 0 && !limited))
        return;
    mMonitor->setLimitedSearch(maxResults > 0);
    if (maxResults > 0) mMonitor->setSearchLimit(static_cast<unsigned int>(maxResults));
    Q_EMIT maxResultsChanged(maxResults);
}

int MagicSearchModel::getMaxResults() const {
    if (!mMonitor || !mMonitor->getLimitedSearch()) return -1;
    return int(mMonitor->getSearchLimit());
}

void MagicSearchModel::onSearchResultsReceived(const std::shared_ptr<talvio::MagicSearch> &magicSearch) {
    const auto results =
            magicSearch ? magicSearch->getLastSearch() : std::list<std::shared_ptr<talvio::SearchResult>>();
    qInfo().noquote() << log().arg(
            QStringLiteral("SDK send callback: onSearchResultsReceived : %1 results.").arg(results.size()));
    // Moved before the signal, so that a slot reading getLimitReached() gets the value for these
    // results; the pending flag is cleared for the next search.
    mLimitReached = mLimitReachedPending;
    mLimitReachedPending = false;
    // Called only for its effect: the lookup creates the list when it is missing.
    if (mFriendLists) mFriendLists("app_friends");
    auto ldapFriends = mFriendLists ? mFriendLists("ldap_friends") : nullptr;
    Q_EMIT searchResultsReceived(results);
    for (const auto &result : results) {
        if (!result) continue;
        auto f = result->getFriend();
        if (!f) continue;
        if (auto address = f->getAddress()) {
            qDebug() << "friend exists, append to unknown map";
            Q_EMIT friendFound(address, f);
        }
        if (result->hasSourceFlag(talvio::MagicSearch::Source::LdapServers)) {
            auto list = f->getFriendList();
            if (!list || list->getDisplayName() != "app_friends") updateFriendListWithFriend(f, ldapFriends);
        }
    }
}

void MagicSearchModel::onMoreResultsAvailable(const std::shared_ptr<talvio::MagicSearch> &,
                                              talvio::MagicSearch::Source) {}

void MagicSearchModel::onResultsLimitReached(const std::shared_ptr<talvio::MagicSearch> &,
                                             talvio::MagicSearch::Source) {
    // Told just before the results of the search it is about.
    mLimitReachedPending = true;
}

void MagicSearchModel::updateFriendListWithFriend(const std::shared_ptr<talvio::Friend> &f,
                                                  std::shared_ptr<talvio::FriendList> friendList) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (!f) return;
    if (friendList && f->getFriendList() == friendList) return; // the very friend object is already listed
    // Usable only with a list. Replacing emits no friendAdded, and both uses return at once, so
    // one entry at most is replaced; addresses are tried before phone numbers.
    auto replace = [&](const std::shared_ptr<talvio::Friend> &old) {
        friendList->removeFriend(old);
        friendList->addFriend(f);
    };
    if (friendList) {
        for (const auto &address : f->getAddresses()) {
            if (auto found = friendList->findFriendByAddress(address)) {
                replace(found);
                return;
            }
        }
        for (const auto &number : f->getPhoneNumbers()) {
            if (auto found = friendList->findFriendByPhoneNumber(number)) {
                replace(found);
                return;
            }
        }
    }
    qInfo().noquote() << log().arg("Adding Friend:") << f.get();
    // Without a list nothing is stored, but friendAdded is still emitted.
    if (friendList) friendList->addFriend(f);
    Q_EMIT friendAdded(f);
}
