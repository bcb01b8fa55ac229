// Contact search over the core's friend lists (and the filter itself read as an address).
#include "talvio/magic_search.hh"
#include "features/friends/friend_private.hh"
#include "talvio/address.hh"
#include "talvio/chat_room.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/logging.hh"
#include "talvio/search_result.hh"

#include <algorithm>
#include <cctype>
#include <vector>

namespace talvio {

namespace {

std::string lower(std::string s) {
    for (auto &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Weight of a text (lower case) for the filter: 0 when it does not match.
unsigned int textWeight(const std::string &text, const std::string &filter) {
    if (filter.empty()) return 1;
    if (text.empty()) return 0;
    if (text.rfind(filter, 0) == 0) return 1000;
    for (size_t pos = text.find(filter); pos != std::string::npos; pos = text.find(filter, pos + 1)) {
        const char before = text[pos - 1];
        if (before == ' ' || before == '-' || before == '.' || before == '_') return 800;
    }
    return text.find(filter) != std::string::npos ? 500 : 0;
}

unsigned int addressWeight(const std::shared_ptr<const Address> &address, const std::string &filter) {
    if (filter.empty()) return 1;
    const std::string user = lower(address->getUsername());
    if (!user.empty() && user.rfind(filter, 0) == 0) return 700;
    return lower(address->asStringUriOnly()).find(filter) != std::string::npos ? 400 : 0;
}

unsigned int phoneWeight(const std::string &phone, const std::string &filter) {
    if (filter.empty()) return 1;
    const std::string digits = normalizePhoneNumber(filter);
    if (digits.empty()) return phone.find(filter) != std::string::npos ? 300 : 0;
    const std::string number = normalizePhoneNumber(phone);
    if (number.empty()) return 0;
    if (number.find(digits) != std::string::npos) return number.rfind(digits, 0) == 0 ? 600 : 300;
    return 0;
}

std::string sortKey(const SearchResult &r) {
    if (r.getFriend() && !r.getFriend()->getName().empty()) return lower(r.getFriend()->getName());
    if (r.getAddress()) return lower(r.getAddress()->asStringUriOnly());
    return r.getPhoneNumber();
}

} // namespace

MagicSearch::MagicSearch(const std::weak_ptr<Core> &core, void *corePrivate) : mCore(core), mCorePrivate(corePrivate) {}

MagicSearch::~MagicSearch() = default;

std::list<std::shared_ptr<SearchResult>> MagicSearch::search(const std::string &rawFilter, const std::string &rawDomain,
                                                             int flags, Aggregation aggregation) const {
    std::list<std::shared_ptr<SearchResult>> results;
    auto core = mCore.lock();
    if (!core) return results;
    std::string filter = lower(trim(rawFilter));
    if (filter == "*") filter.clear();
    const std::string domain = rawDomain == "*" ? std::string() : lower(rawDomain);
    const int friendsBit = static_cast<int>(Source::Friends);
    const int favoritesBit = static_cast<int>(Source::FavoriteFriends);
    std::vector<std::shared_ptr<SearchResult>> found;

    if (flags & (friendsBit | favoritesBit)) {
        for (const auto &list : core->getFriendsLists()) {
            for (const auto &f : list->getFriends()) {
                const bool starred = f->getStarred();
                if (!(flags & friendsBit) && !starred) continue;
                const int source = ((flags & friendsBit) ? friendsBit : 0) |
                                   (starred && (flags & favoritesBit) ? favoritesBit : 0);
                const unsigned int nameWeight = textWeight(lower(f->getName()), filter);
                std::vector<std::pair<std::shared_ptr<const Address>, unsigned int>> addresses;
                bool anyAddress = false;
                for (const auto &a : f->getAddresses()) {
                    anyAddress = true;
                    if (!domain.empty() && lower(a->getDomain()) != domain) continue;
                    const unsigned int w = std::max(nameWeight, addressWeight(a, filter));
                    if (w) addresses.emplace_back(a, w);
                }
                std::vector<std::pair<std::string, unsigned int>> phones;
                if (domain.empty())
                    for (const auto &p : f->getPhoneNumbers()) {
                        const unsigned int w = std::max(nameWeight, phoneWeight(p, filter));
                        if (w) phones.emplace_back(p, w);
                    }
                if (aggregation == Aggregation::Friend) {
                    unsigned int best = (!anyAddress && domain.empty()) ? nameWeight : 0;
                    std::shared_ptr<const Address> address = addresses.empty() ? nullptr : addresses.front().first;
                    for (const auto &[a, w] : addresses)
                        if (w > best) best = w;
                    std::string phone;
                    for (const auto &[p, w] : phones)
                        if (w > best) {
                            best = w;
                            if (!address) phone = p;
                        }
                    if (!address && phone.empty() && !phones.empty()) phone = phones.front().first;
                    if (best) found.push_back(std::make_shared<SearchResult>(f, address, phone, source, best));
                } else {
                    for (const auto &[a, w] : addresses)
                        found.push_back(std::make_shared<SearchResult>(f, a, "", source, w));
                    for (const auto &[p, w] : phones)
                        found.push_back(std::make_shared<SearchResult>(f, nullptr, p, source, w));
                    if (!anyAddress && f->getPhoneNumbers().empty() && domain.empty() && nameWeight)
                        found.push_back(std::make_shared<SearchResult>(f, nullptr, "", source, nameWeight));
                }
            }
        }
    }

    // Peers of the chat rooms: the friend of that address when there is one; merged into a result of the same
    // address.
    if (flags & static_cast<int>(Source::ChatRooms)) {
        const int bit = static_cast<int>(Source::ChatRooms);
        for (const auto &room : core->getChatRooms()) {
            auto peer = room ? room->getPeerAddress() : nullptr;
            if (!peer) continue;
            if (!domain.empty() && lower(peer->getDomain()) != domain) continue;
            std::shared_ptr<SearchResult> same;
            for (const auto &r : found)
                if (r->getAddress() && r->getAddress()->weakEqual(peer)) same = r;
            if (same) {
                same->mSourceFlags |= bit;
                continue;
            }
            auto f = core->findFriend(peer);
            if (f && aggregation == Aggregation::Friend) {
                bool listed = false;
                for (const auto &r : found)
                    if (r->getFriend() == f) {
                        r->mSourceFlags |= bit;
                        listed = true;
                    }
                if (listed) continue;
            }
            unsigned int w = std::max(addressWeight(peer, filter), textWeight(lower(peer->getDisplayName()), filter));
            if (f) w = std::max(w, textWeight(lower(f->getName()), filter));
            if (w) found.push_back(std::make_shared<SearchResult>(f, peer->clone(), "", bit, w));
        }
    }

    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a->getWeight() != b->getWeight()) return a->getWeight() > b->getWeight();
        return sortKey(*a) < sortKey(*b);
    });

    // The filter itself as an address, last, unless a result already has it.
    if ((flags & static_cast<int>(Source::Request)) && !filter.empty()) {
        std::shared_ptr<const Address> address = core->interpretUrl(trim(rawFilter));
        if (!address && !domain.empty() && trim(rawFilter).find('@') == std::string::npos)
            address = core->interpretUrl(trim(rawFilter) + "@" + domain);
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
        if (mLimited && results.size() >= mLimit) break;
        results.push_back(r);
    }
    return results;
}

void MagicSearch::getContactsListAsync(const std::string &filter, const std::string &domain, int sourceFlags,
                                       Aggregation aggregation) {
    if (!mCore.lock()) return;
    auto *core = static_cast<Core::Private *>(mCorePrivate);
    std::weak_ptr<MagicSearch> weak = weak_from_this();
    core->post([weak, filter, domain, sourceFlags, aggregation](const std::shared_ptr<Core> &) {
        auto self = weak.lock();
        if (!self) return;
        self->mLastSearch = self->search(filter, domain, sourceFlags, aggregation);
        std::list<std::shared_ptr<MagicSearchListener>> listeners;
        {
            std::lock_guard lock(self->mListenersMutex);
            listeners = self->mListeners;
        }
        for (const auto &l : listeners)
            l->onSearchResultsReceived(self);
    });
}

std::list<std::shared_ptr<SearchResult>> MagicSearch::getContactsList(const std::string &filter,
                                                                      const std::string &domain, int sourceFlags,
                                                                      Aggregation aggregation) {
    mLastSearch = search(filter, domain, sourceFlags, aggregation);
    return mLastSearch;
}

std::list<std::shared_ptr<SearchResult>> MagicSearch::getLastSearch() const { return mLastSearch; }
void MagicSearch::resetSearchCache() { mLastSearch.clear(); }
void MagicSearch::setLimitedSearch(bool limited) { mLimited = limited; }
bool MagicSearch::getLimitedSearch() const { return mLimited; }
void MagicSearch::setSearchLimit(unsigned int limit) { mLimit = limit; }
unsigned int MagicSearch::getSearchLimit() const { return mLimit; }

void MagicSearch::addListener(const std::shared_ptr<MagicSearchListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void MagicSearch::removeListener(const std::shared_ptr<MagicSearchListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

} // namespace talvio
