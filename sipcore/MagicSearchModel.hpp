#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/magic_search.hh"

#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace talvio {
class Address;
class Friend;
class FriendList;
class SearchResult;
} // namespace talvio

// Contact searches of the SIP core on the SIP-core thread: starts asynchronous searches with the application's rules
// for directory sources, re-emits the results, announces the contacts found and the directory contacts it adds (the
// core model passes both on to the contact caches: make it through CoreModel::createMagicSearchModel) and keeps the
// local copy of directory contacts.
class MagicSearchModel : public Listener<talvio::MagicSearch, talvio::MagicSearchListener>,
                         public talvio::MagicSearchListener,
                         public AbstractObject {
    Q_OBJECT
public:
    // The friend lists by name ("app_friends", "ldap_friends"), created when missing.
    using FriendListLookup = std::function<std::shared_ptr<talvio::FriendList>(const std::string &listName)>;

    MagicSearchModel(const std::shared_ptr<talvio::MagicSearch> &data, FriendListLookup friendLists,
                     QObject *parent = nullptr);
    ~MagicSearchModel();

    // Starts a search; the results come through searchResultsReceived. "" and "*" list everything.
    void search(QString filter, int sourceFlags, TalvioEnums::MagicSearchAggregation aggregation, int maxResults);
    // A maximum above 0 limits the search to it; 0 or less lifts the limit.
    void setMaxResults(int maxResults);
    // The search limit when the search is limited, else -1.
    int getMaxResults() const;

    // Adds the friend to the list, or replaces the list's friend that has one of its addresses or phone numbers.
    void updateFriendListWithFriend(const std::shared_ptr<talvio::Friend> &f,
                                    std::shared_ptr<talvio::FriendList> friendList);

    // talvio::MagicSearchListener
    void onSearchResultsReceived(const std::shared_ptr<talvio::MagicSearch> &magicSearch) override;
    void onMoreResultsAvailable(const std::shared_ptr<talvio::MagicSearch> &magicSearch,
                                talvio::MagicSearch::Source source) override;
    void onResultsLimitReached(const std::shared_ptr<talvio::MagicSearch> &magicSearch,
                               talvio::MagicSearch::Source source) override;
    // Whether the search whose results came last found more than its limit (read with its results).
    bool getLimitReached() const { return mLimitReached; }

    // The lower-cased filter of the last search.
    QString mLastSearch;

Q_SIGNALS:
    void maxResultsChanged(int maxResults);
    void searchResultsReceived(const std::list<std::shared_ptr<talvio::SearchResult>> &results);
    // A search result's contact at its address; a contact newly added to a list by updateFriendListWithFriend.
    // SIP-core thread.
    void friendFound(const std::shared_ptr<const talvio::Address> &address, const std::shared_ptr<talvio::Friend> &f);
    void friendAdded(const std::shared_ptr<talvio::Friend> &f);

private:
    FriendListLookup mFriendLists;
    // The search delivered last found more than its limit; the one being delivered did (onResultsLimitReached).
    bool mLimitReached = false;
    bool mLimitReachedPending = false;
    DECLARE_ABSTRACT_OBJECT
};
