// Contact search over the core's friend lists, LDAP directories and chat peers (and the filter itself read as an
// address).
#include "talvio/magic_search.hh"
#include "base/http_transfer.hh"
#include "base/text.hh"
#include "features/directories/directories.hh"
#include "features/friends/friend_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference_info.hh"
#include "talvio/factory.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/logging.hh"
#include "talvio/search_result.hh"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <vector>

namespace talvio {

namespace {

// Weight of a text (case folded, as the filter) for the filter: 0 when it does not match.
unsigned int textWeight(const std::string &text, const std::string &filter) {
    // An empty filter matches everything with the lowest weight that still counts, so the order
    // then rests on the sort key.
    if (filter.empty()) return 1;
    if (text.empty()) return 0;
    // A search from the end limited to position 0 tests for a prefix without scanning the rest of
    // the text.
    if (text.rfind(filter, 0) == 0) return 1000;
    for (size_t pos = text.find(filter); pos != std::string::npos; pos = text.find(filter, pos + 1)) {
        // A match at position 0 has returned above, so pos is at least 1 and pos - 1 stays inside
        // the text. In "anna brown" the filter "brown" follows a space and weighs 800, while "row"
        // starts inside a word and weighs 500.
        const char before = text[pos - 1];
        if (before == ' ' || before == '-' || before == '.' || before == '_') return 800;
    }
    return text.find(filter) != std::string::npos ? 500 : 0;
}

// The start of the user name counts 700, a match elsewhere in the URI 400. For the user "jane",
// "ja" gives 700 and "ne" gives 400. Both stay below a name that starts with the filter.
unsigned int addressWeight(const std::shared_ptr<const Address> &address, const std::string &filter) {
    if (filter.empty()) return 1;
    const std::string user = foldCase(address->getUsername());
    if (!user.empty() && user.rfind(filter, 0) == 0) return 700;
    return foldCase(address->asStringUriOnly()).find(filter) != std::string::npos ? 400 : 0;
}

// Compares normalised numbers, so the spelling does not matter: the filter "06 12" becomes "0612"
// and starts "06.12.34", read as "061234", for a weight of 600; "12" lies inside it and gives 300.
unsigned int phoneWeight(const std::string &phone, const std::string &filter) {
    if (filter.empty()) return 1;
    const std::string digits = normalizePhoneNumber(filter);
    // The filter is not a number, for instance because it has letters. It is then looked for in
    // the number as it was written.
    if (digits.empty()) return phone.find(filter) != std::string::npos ? 300 : 0;
    const std::string number = normalizePhoneNumber(phone);
    if (number.empty()) return 0;
    if (number.find(digits) != std::string::npos) return number.rfind(digits, 0) == 0 ? 600 : 300;
    return 0;
}

// The order of results of one weight: by name (else address, else number) as the user's language orders names.
std::string sortKey(const SearchResult &r) {
    if (r.getFriend() && !r.getFriend()->getName().empty()) return collationKey(r.getFriend()->getName());
    if (r.getAddress()) return collationKey(r.getAddress()->asStringUriOnly());
    return collationKey(r.getPhoneNumber());
}

} // namespace

// What the worker of getContactsListAsync collected, one answer for each directory it queried. A
// failed query leaves its answer here too.
struct MagicSearch::DirectoryResults {
    std::vector<DirectoryQuery> answers;
};

// corePrivate is a Core::Private passed as a void pointer; getContactsListAsync casts it back.
MagicSearch::MagicSearch(const std::weak_ptr<Core> &core, void *corePrivate) : mCore(core), mCorePrivate(corePrivate) {}

MagicSearch::~MagicSearch() = default;

// Collects into found in a fixed order (friends, chat peers, meeting people, directory entries),
// so later sources can merge into earlier results by adding their source bit. Then it sorts,
// appends the filter read as an address and cuts at the limit. It leaves mLastSearch to its
// callers.
std::list<std::shared_ptr<SearchResult>> MagicSearch::search(const std::string &rawFilter, const std::string &rawDomain,
                                                             int flags, Aggregation aggregation,
                                                             const DirectoryResults *directories,
                                                             bool *limitReached) const {
    std::list<std::shared_ptr<SearchResult>> results;
    auto core = mCore.lock();
    if (!core) return results;
    std::string filter = foldCase(trimmed(rawFilter));
    // "*" stands for everything, in the filter as in the domain; both become empty here, and an
    // empty text means no restriction below.
    if (filter == "*") filter.clear();
    const std::string domain = rawDomain == "*" ? std::string() : foldCase(rawDomain);
    const int friendsBit = static_cast<int>(Source::Friends);
    const int favoritesBit = static_cast<int>(Source::FavoriteFriends);
    const int cardDavBit = static_cast<int>(Source::RemoteCardDAV);
    std::vector<std::shared_ptr<SearchResult>> found;

    if (flags & (friendsBit | favoritesBit | cardDavBit)) {
        for (const auto &list : core->getFriendsLists()) {
            // Address books synchronised from a server answer for RemoteCardDAV as well as for the local friends.
            const int listBits =
                    (flags & friendsBit) | (list->getType() == FriendList::Type::CardDAV ? (flags & cardDavBit) : 0);
            for (const auto &f : list->getFriends()) {
                const bool starred = f->getStarred();
                // With favourites as the one source asked for, listBits is 0 and friends without a
                // star are passed over.
                if (!listBits && !(starred && (flags & favoritesBit))) continue;
                const int source = listBits | (starred && (flags & favoritesBit) ? favoritesBit : 0);
                // The name's weight is the floor for each address and number of the friend: when
                // the name matches, they all do.
                const unsigned int nameWeight = textWeight(foldCase(f->getName()), filter);
                std::vector<std::pair<std::shared_ptr<const Address>, unsigned int>> addresses;
                // Tells a friend without any address from one whose addresses the domain or the
                // filter left out; the two are treated differently below.
                bool anyAddress = false;
                for (const auto &a : f->getAddresses()) {
                    anyAddress = true;
                    if (!domain.empty() && foldCase(a->getDomain()) != domain) continue;
                    const unsigned int w = std::max(nameWeight, addressWeight(a, filter));
                    if (w) addresses.emplace_back(a, w);
                }
                std::vector<std::pair<std::string, unsigned int>> phones;
                // A number has no domain, so a search limited to a domain leaves numbers out.
                if (domain.empty())
                    for (const auto &p : f->getPhoneNumbers()) {
                        const unsigned int w = std::max(nameWeight, phoneWeight(p, filter));
                        if (w) phones.emplace_back(p, w);
                    }
                if (aggregation == Aggregation::Friend) {
                    // The name counts by itself for a friend without addresses. With addresses,
                    // the name's weight comes in through the addresses and numbers that passed, so
                    // a friend with no address in the wanted domain gives no result.
                    unsigned int best = (!anyAddress && domain.empty()) ? nameWeight : 0;
                    // The result shows the first address that passed, even when a later one
                    // supplies the best weight.
                    std::shared_ptr<const Address> address = addresses.empty() ? nullptr : addresses.front().first;
                    for (const auto &[a, w] : addresses)
                        if (w > best) best = w;
                    std::string phone;
                    for (const auto &[p, w] : phones)
                        if (w > best) {
                            best = w;
                            if (!address) phone = p;
                        }
                    // Numbers matched by the name alone do not beat best: with a name weight of
                    // 1000 they weigh 1000 as well, and the loop above picks none. The first of
                    // them is shown then.
                    if (!address && phone.empty() && !phones.empty()) phone = phones.front().first;
                    if (best) found.push_back(std::make_shared<SearchResult>(f, address, phone, source, best));
                } else {
                    // One result for each address and number that passed, each with its own
                    // weight.
                    for (const auto &[a, w] : addresses)
                        found.push_back(std::make_shared<SearchResult>(f, a, "", source, w));
                    for (const auto &[p, w] : phones)
                        found.push_back(std::make_shared<SearchResult>(f, nullptr, p, source, w));
                    // A friend known by name alone would have no line at all otherwise.
                    if (!anyAddress && f->getPhoneNumbers().empty() && domain.empty() && nameWeight)
                        found.push_back(std::make_shared<SearchResult>(f, nullptr, "", source, nameWeight));
                }
            }
        }
    }

    // An address known from elsewhere (a chat room's peer, a meeting's organizer or participant): the friend of that
    // address when there is one; merged into a result of the same address.
    // The results by address and by friend (their places in found, in order), brought up to date at each look-up:
    // a walk of every result for each peer or directory contact cost rooms times contacts (seconds for a book of
    // thousands and hundreds of conversations, at each search).
    std::unordered_map<std::string, std::vector<size_t>> byAddress;
    // The raw pointers stay valid as keys because the results in found hold their friends.
    std::unordered_map<const Friend *, std::vector<size_t>> byFriend;
    // How many results the two maps cover. This works because found grows at its end alone until
    // the sort; the sort changes the places, so the maps are not used after it.
    size_t indexed = 0;
    auto catchUp = [&]() {
        for (; indexed < found.size(); ++indexed) {
            const auto &r = found[indexed];
            if (r->getAddress()) byAddress[r->getAddress()->weakKey()].push_back(indexed);
            if (r->getFriend()) byFriend[r->getFriend().get()].push_back(indexed);
        }
    };
    // An empty vector that outlives the call, since the look-ups return a reference even when
    // nothing is found.
    static const std::vector<size_t> none;
    auto withAddress = [&](const std::shared_ptr<const Address> &a) -> const std::vector<size_t> & {
        catchUp();
        auto it = byAddress.find(a->weakKey());
        return it == byAddress.end() ? none : it->second;
    };
    auto ofFriend = [&](const Friend *f) -> const std::vector<size_t> & {
        catchUp();
        auto it = byFriend.find(f);
        return it == byFriend.end() ? none : it->second;
    };

    auto addPeer = [&](const std::shared_ptr<const Address> &peer, int bit) {
        if (!peer) return;
        if (!domain.empty() && foldCase(peer->getDomain()) != domain) return;
        // When several results have this address, the last of them takes the bit.
        if (const auto &same = withAddress(peer); !same.empty()) {
            found[same.back()]->mSourceFlags |= bit;
            return;
        }
        auto f = core->findFriend(peer);
        if (f && aggregation == Aggregation::Friend) {
            // With one result per friend, a peer known under another address must not add a second
            // line: if the friend was found with address A and the chat room uses B, the friend's
            // result takes the bit.
            const auto &listed = ofFriend(f.get());
            for (size_t i : listed)
                found[i]->mSourceFlags |= bit;
            if (!listed.empty()) return;
        }
        // A peer may match by its address, its display name or the name of the friend it belongs
        // to. With a weight of 0 it is left out.
        unsigned int w = std::max(addressWeight(peer, filter), textWeight(foldCase(peer->getDisplayName()), filter));
        if (f) w = std::max(w, textWeight(foldCase(f->getName()), filter));
        // The next look-up indexes this result, so a second room with the same peer merges into
        // it.
        if (w) found.push_back(std::make_shared<SearchResult>(f, peer->clone(), "", bit, w));
    };
    if (flags & static_cast<int>(Source::ChatRooms))
        for (const auto &room : core->getChatRooms())
            if (room) addPeer(room->getPeerAddress(), static_cast<int>(Source::ChatRooms));
    // The organizers and participants of the accounts' meetings, the account's own identity left out.
    if (flags & static_cast<int>(Source::ConferencesInfo))
        for (const auto &account : core->getAccountList()) {
            auto identity = account && account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
            for (const auto &info : account->getConferenceInformationList()) {
                std::list<std::shared_ptr<const Address>> people{info->getOrganizer()};
                for (const auto &participant : info->getParticipantInfos())
                    if (participant) people.push_back(participant->getAddress());
                for (const auto &person : people)
                    if (person && !(identity && person->weakEqual(identity)))
                        addPeer(person, static_cast<int>(Source::ConferencesInfo));
            }
        }

    // Contacts of the LDAP directories: an address already found gains the source bit (with aggregation), the others
    // are new friends in no list.
    if (directories) {
        // The directories' part works on what the worker has already fetched; no query is made
        // from here.
        const int bit = static_cast<int>(Source::LdapServers);
        auto factory = Factory::get();
        for (const auto &answer : directories->answers) {
            for (const auto &entry : answer.entries) {
                std::list<std::shared_ptr<const Address>> addresses;
                // A URI that cannot be read as an address is dropped, and the rest of the entry is
                // still used.
                for (const auto &uri : entry.addresses)
                    if (auto a = factory->createAddress(uri)) addresses.push_back(a);
                if (!domain.empty())
                    addresses.remove_if([&](const auto &a) { return foldCase(a->getDomain()) != domain; });
                // With a domain asked for, an entry that has numbers but no address in that domain
                // is left out, as the numbers of local friends are.
                if (!domain.empty() && addresses.empty()) continue;
                if (aggregation == Aggregation::Friend) {
                    // The first result of any of its addresses.
                    size_t first = found.size();
                    for (const auto &a : addresses)
                        if (const auto &same = withAddress(a); !same.empty()) first = std::min(first, same.front());
                    if (first < found.size()) {
                        // The result found earlier stays as it is and gains the bit; the entry's
                        // name and numbers are not taken over.
                        found[first]->mSourceFlags |= bit;
                        continue;
                    }
                }
                auto f = core->createFriend();
                if (!entry.name.empty()) f->setName(entry.name);
                for (const auto &a : addresses)
                    f->addAddress(a);
                for (const auto &p : entry.phones)
                    f->addPhoneNumber(p);
                // The directory chose the entry: it matches, whatever the local weighting says.
                unsigned int w = textWeight(foldCase(entry.name), filter);
                for (const auto &a : addresses)
                    w = std::max(w, addressWeight(a, filter));
                // An entry the directory matched on something not compared here would weigh 0. It
                // gets 1, the lowest weight of a match.
                w = std::max(w, 1u);
                if (aggregation == Aggregation::Friend || addresses.empty()) {
                    found.push_back(std::make_shared<SearchResult>(
                            f, addresses.empty() ? nullptr : addresses.front(),
                            addresses.empty() && !entry.phones.empty() ? entry.phones.front() : "", bit, w));
                } else {
                    for (const auto &a : addresses) {
                        // Looked up afresh for each address, which also covers the results added
                        // in this loop: an address listed twice in the entry gives one result.
                        const auto &known = withAddress(a);
                        for (size_t i : known)
                            found[i]->mSourceFlags |= bit;
                        if (known.empty()) found.push_back(std::make_shared<SearchResult>(f, a, "", bit, w));
                    }
                }
            }
        }
    }

    // Each result's key made once: the sort compares keys, it does not collate names again and again.
    std::vector<std::pair<std::string, std::shared_ptr<SearchResult>>> keyed;
    keyed.reserve(found.size());
    // skip
    for (auto &r : found)
        keyed.emplace_back(sortKey(*r), std::move(r));
    // The highest weight comes first, then the key. The sort is stable, so results equal in both
    // keep the order of their sources.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.second->getWeight() != b.second->getWeight()) return a.second->getWeight() > b.second->getWeight();
        return a.first < b.first;
    });
    // The pointers were moved out of found when the keys were made; they go back here in sorted
    // order, before found is read again.
    for (size_t i = 0; i < keyed.size(); ++i)
        found[i] = std::move(keyed[i].second);

    // The filter itself as an address, last, unless a result already has it.
    if ((flags & static_cast<int>(Source::Request)) && !filter.empty()) {
        // Uses the text as typed, trimmed but not case folded, since it becomes an address and is
        // not compared with anything yet.
        std::shared_ptr<const Address> address = core->interpretUrl(trimmed(rawFilter));
        if (!address && !domain.empty() && trimmed(rawFilter).find('@') == std::string::npos)
            address = core->interpretUrl(trimmed(rawFilter) + "@" + domain);
        if (address) {
            bool known = false;
            for (const auto &r : found)
                if (r->getAddress() && r->getAddress()->weakEqual(address)) known = true;
            if (!known)
                found.push_back(
                        std::make_shared<SearchResult>(nullptr, address, "", static_cast<int>(Source::Request), 0));
        }
    }

    for (const auto &r : found) {
        // Checked before a result is added, so the limit counts as reached when something is
        // really cut off: with a limit of 30, 30 results do not set the flag and 31 do. The
        // filter's own address stands last and is the first to go.
        if (mLimited && results.size() >= mLimit) {
            if (limitReached) *limitReached = true;
            break;
        }
        results.push_back(r);
    }
    return results;
}

// Keeps the results before any listener is called, so a callback can read them with getLastSearch.
// The listeners are copied under the lock and called without it, so they may add or remove
// listeners. The notice about the limit comes before the results.
void MagicSearch::deliver(std::list<std::shared_ptr<SearchResult>> results, bool limitReached) {
    mLastSearch = std::move(results);
    std::list<std::shared_ptr<MagicSearchListener>> listeners;
    {
        std::lock_guard lock(mListenersMutex);
        listeners = mListeners;
    }
    auto self = shared_from_this();
    if (limitReached)
        for (const auto &l : listeners)
            l->onResultsLimitReached(self, Source::All);
    for (const auto &l : listeners)
        l->onSearchResultsReceived(self);
}

// Starts a search whose results reach the listeners through deliver. Each call takes a new request
// number, and a search whose number is no longer the current one ends without a word, so after
// quick typing the last text is answered. Without a living core no listener is called.
void MagicSearch::getContactsListAsync(const std::string &filter, const std::string &domain, int sourceFlags,
                                       Aggregation aggregation) {
    auto core = mCore.lock();
    if (!core) return;
    auto *corePrivate = static_cast<Core::Private *>(mCorePrivate);
    const unsigned long request = ++*mRequest;
    std::weak_ptr<MagicSearch> weak = weak_from_this();

    // The directories this search queries: enabled ones, for a text long enough.
    std::vector<LdapSettings> ldap;
    unsigned int delay = 0;
    const std::string text = trimmed(filter);
    auto &store = directoriesOf(*corePrivate);
    // Directories are not asked for everything: an empty text or "*" leaves them out.
    if ((sourceFlags & static_cast<int>(Source::LdapServers)) && !text.empty() && text != "*") {
        for (const auto &dir : store.directories) {
            if (!dir->enabled() || text.size() < dir->getMinCharacters()) continue;
            ldap.push_back({dir->getServerUrl(), *dir->getLdapRemoteContactDirectory(), dir->getLimit(),
                            dir->getTimeout(), core->getRootCa()});
            // One wait serves all directories, so the longest delay counts: with 200 and 500
            // milliseconds the worker waits 500.
            delay = std::max(delay, dir->getDelay());
        }
    }
    // With no directory to ask there is no delay and no worker, but the search is still posted and
    // not run inside this call.
    if (ldap.empty()) {
        corePrivate->post([weak, request, filter, domain, sourceFlags, aggregation](const std::shared_ptr<Core> &) {
            auto self = weak.lock();
            // Checked when the posted call runs: by then the search may have been destroyed or
            // replaced by a newer one.
            if (!self || *self->mRequest != request) return;
            bool limitReached = false;
            auto results = self->search(filter, domain, sourceFlags, aggregation, nullptr, &limitReached);
            self->deliver(std::move(results), limitReached);
        });
        return;
    }
    // The worker compares request numbers through this copy, so it need not keep the search object
    // alive.
    auto counter = mRequest;
    // corePrivate and the cancelled flag are captured as plain pointers, so both have to outlive
    // the job. The search itself is held weakly.
    store.run([corePrivate, cancelled = &store.cancelled, counter, request, weak, ldap, delay, text, filter, domain,
               sourceFlags, aggregation] {
        // Wait the directories' delay: a search typed meanwhile replaces this one.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        // Waits in steps of 10 milliseconds, so a cancellation or a newer request ends the wait
        // soon and not after the full delay.
        while (std::chrono::steady_clock::now() < until) {
            if (*cancelled || *counter != request) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Covers a delay of 0, where the loop does not run, and a change during the last step.
        if (*cancelled || *counter != request) return;
        auto found = std::make_shared<DirectoryResults>();
        // The directories are asked one after the other, so their waiting times add up. One that
        // fails is logged and does not stop the next.
        for (const auto &settings : ldap) {
            DirectoryQuery answer = queryLdap(settings, text);
            if (!answer.ok)
                log::warning("LDAP: no answer from " + http::forLog(settings.serverUrl) + ": " + answer.error);
            found->answers.push_back(std::move(answer));
        }
        // The worker only fetches; friends, rooms and accounts are read in search, within the
        // posted call.
        corePrivate->post(
                [weak, request, found, filter, domain, sourceFlags, aggregation](const std::shared_ptr<Core> &) {
                    auto self = weak.lock();
                    // The queries may have taken long, so the request number is compared once more
                    // before old answers replace newer results.
                    if (!self || *self->mRequest != request) return;
                    bool limitReached = false;
                    auto results = self->search(filter, domain, sourceFlags, aggregation, found.get(), &limitReached);
                    self->deliver(std::move(results), limitReached);
                    // Copied again, because the callbacks in deliver may have changed the
                    // listeners.
                    std::list<std::shared_ptr<MagicSearchListener>> listeners;
                    {
                        std::lock_guard lock(self->mListenersMutex);
                        listeners = self->mListeners;
                    }
                    // Told after the results, once to each listener for each directory that holds
                    // more entries than it returned.
                    for (const auto &answer : found->answers)
                        if (answer.moreResults)
                            for (const auto &l : listeners)
                                l->onMoreResultsAvailable(self, Source::LdapServers);
                });
    });
}

// Searches at once and returns the results, without calling listeners. The request number stays as
// it is, so an asynchronous search still pending delivers later and replaces mLastSearch.
std::list<std::shared_ptr<SearchResult>> MagicSearch::getContactsList(const std::string &filter,
                                                                      const std::string &domain, int sourceFlags,
                                                                      Aggregation aggregation) {
    mLastSearch = search(filter, domain, sourceFlags, aggregation);
    return mLastSearch;
}

std::list<std::shared_ptr<SearchResult>> MagicSearch::getLastSearch() const { return mLastSearch; }
// Forgets the kept results; a pending search is not stopped.
void MagicSearch::resetSearchCache() { mLastSearch.clear(); }

// The qualified name is needed: a plain collationKey would find this method first and call itself
// without end.
std::string MagicSearch::collationKey(const std::string &name) { return ::talvio::collationKey(name); }
// The limit settings are read at the end of search, so a change applies to the next search and
// leaves the kept results alone.
void MagicSearch::setLimitedSearch(bool limited) { mLimited = limited; }
bool MagicSearch::getLimitedSearch() const { return mLimited; }
void MagicSearch::setSearchLimit(unsigned int limit) { mLimit = limit; }
unsigned int MagicSearch::getSearchLimit() const { return mLimit; }

void MagicSearch::addListener(const std::shared_ptr<MagicSearchListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    // A listener added twice is kept once, so it gets each result once.
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

// A delivery already under way works on its copy and may still call the listener after this
// returns.
void MagicSearch::removeListener(const std::shared_ptr<MagicSearchListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

} // namespace talvio
