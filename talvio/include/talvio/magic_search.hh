#pragma once

// MagicSearch, MagicSearchListener, SearchResult: how it behaves.
//
// **Built:** `Core::createMagicSearch`; `getContactsListAsync(filter, domain, sourceFlags, aggregation)` searches
// during the next iterate, then `getLastSearch` and `onSearchResultsReceived`; `getContactsList` at once; filter
// (case folded in every script; "" or "*" for all) matched against names (start of the name, then of a word, then
// anywhere), SIP addresses and phone digits; `domain` keeps addresses of that domain; sources `Friends`,
// `FavoriteFriends` (starred), `ChatRooms` (peers; merged into the friend's result), `ConferencesInfo` (organizers and
// participants of the accounts' meetings, the accounts' own identities left out; merged the same way), `Request` (the
// filter itself as an address, last); aggregation `Friend` (one result per friend) or `None` (one per address or
// number); ordered by weight, then name (ICU's collation of the language of the process's LC_COLLATE, every script in
// the place that language gives it: `collationKey`);
// `setLimitedSearch`/`setSearchLimit` (default off, 30), a search that found more than its limit calling
// `onResultsLimitReached` (source `All`) before its results
//
// **Not there yet:** source `CallLogs` gives nothing yet (`LdapServers` and `RemoteCardDAV` are searched: see the
// directories below)

#include "talvio/types.hh"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

class Ldap;
class MagicSearchListener;
class SearchResult;

/// Search of contacts over the core's sources: friend lists, favourite friends, the address books synchronised from
/// CardDAV servers (RemoteCardDAV), the core's LDAP directories (LdapServers, queried on a worker thread, so only
/// through getContactsListAsync), peers of the chat rooms, organizers and participants of the accounts' meetings
/// (ConferencesInfo, the accounts' own identities left out), and the filter itself as an address. With aggregation
/// Friend, the results of one address from several sources are one result carrying every source bit. Call logs
/// give no results yet. Made by Core::createMagicSearch; used on the core's thread.
class MagicSearch : public std::enable_shared_from_this<MagicSearch> {
public:
    /// Source bits (combined in an int).
    enum class Source {
        None = 0,
        Friends = 1,
        CallLogs = 2,
        LdapServers = 4,
        ChatRooms = 8,
        Request = 16,
        FavoriteFriends = 32,
        ConferencesInfo = 64,
        RemoteCardDAV = 128,
        All = -1
    };
    enum class Aggregation { None = 0, Friend = 1 };

    /// Use Core::createMagicSearch.
    MagicSearch(const std::weak_ptr<Core> &core, void *corePrivate);
    ~MagicSearch();

    /// Searches; the results become getLastSearch() and listeners get onSearchResultsReceived during an iterate
    /// (the next one, or the one after the LDAP directories answered: each waits its delay first, and a newer
    /// search started meanwhile replaces this one, whose results are then never delivered). filter: case-insensitive
    /// text matched against names (start of the name or of a word first), SIP addresses and phone digits; "" (or "*")
    /// matches everything. domain: only addresses of that domain ("" or
    /// "*" for any).
    void getContactsListAsync(const std::string &filter, const std::string &domain, int sourceFlags,
                              Aggregation aggregation);
    /// The same without the LDAP directories, returned at once (listeners are not called).
    std::list<std::shared_ptr<SearchResult>> getContactsList(const std::string &filter, const std::string &domain,
                                                             int sourceFlags, Aggregation aggregation);
    std::list<std::shared_ptr<SearchResult>> getLastSearch() const;
    void resetSearchCache();

    /// At most getSearchLimit() results when limited (default: not limited, limit 30): the first ones in the order of
    /// the results. An asynchronous search that found more tells its listeners (onResultsLimitReached, before
    /// onSearchResultsReceived).
    void setLimitedSearch(bool limited);
    bool getLimitedSearch() const;
    void setSearchLimit(unsigned int limit);
    unsigned int getSearchLimit() const;

    /// The key by which results of one weight are ordered by their names, for the lists that show them in the
    /// search's order: ICU's collation of the language and territory of the process's LC_COLLATE (the root collation,
    /// CLDR's order of every script, for "C"); two keys compared byte by byte give the order of their names, names
    /// the collation ties by their bytes. Any thread (each has a collator of its own).
    static std::string collationKey(const std::string &name);

    void addListener(const std::shared_ptr<MagicSearchListener> &listener);
    void removeListener(const std::shared_ptr<MagicSearchListener> &listener);

    /// Contacts found in the LDAP directories by a search, for the merge (directories.hh).
    struct DirectoryResults;

private:
    std::list<std::shared_ptr<SearchResult>> search(const std::string &filter, const std::string &domain,
                                                    int sourceFlags, Aggregation aggregation,
                                                    const DirectoryResults *directories = nullptr,
                                                    bool *limitReached = nullptr) const;
    void deliver(std::list<std::shared_ptr<SearchResult>> results, bool limitReached);
    std::weak_ptr<Core> mCore;
    // Number of the latest asynchronous search (shared with the workers querying directories for it).
    std::shared_ptr<std::atomic<unsigned long>> mRequest = std::make_shared<std::atomic<unsigned long>>(0);
    void *mCorePrivate;
    bool mLimited = false;
    unsigned int mLimit = 30;
    std::list<std::shared_ptr<SearchResult>> mLastSearch;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<MagicSearchListener>> mListeners;
};

/// Listener of a MagicSearch. Callbacks run on the core's iterating thread.
class MagicSearchListener {
public:
    virtual ~MagicSearchListener() = default;
    virtual void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &magicSearch) {}
    virtual void onLdapHaveMoreResults(const std::shared_ptr<MagicSearch> &magicSearch,
                                       const std::shared_ptr<Ldap> &ldap) {}
    virtual void onMoreResultsAvailable(const std::shared_ptr<MagicSearch> &magicSearch, MagicSearch::Source source) {}
    virtual void onResultsLimitReached(const std::shared_ptr<MagicSearch> &magicSearch, MagicSearch::Source source) {}
};

} // namespace talvio
