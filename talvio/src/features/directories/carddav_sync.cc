// Synchronisation of a friend list with its CardDAV address book (RFC 6352): the collection is found (WebDAV
// discovery), the cards changed or deleted here are sent (PUT / DELETE guarded by their ETags), then the server's
// list of cards is read (REPORT addressbook-query, or PROPFIND) and the new or changed cards fetched
// (REPORT addressbook-multiget, else GET). The network runs on a worker; the list changes only on the core's thread,
// and only when every step succeeded.
#include "base/http_transfer.hh"
#include "base/xml_config.hh"
#include "core/core_private.hh"
#include "features/directories/directories.hh"
#include "features/friends/friend_private.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/logging.hh"
#include "talvio/vcard.hh"

#include <curl/curl.h>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace talvio {

// --- state kept in the database -------------------------------------------------------------------------------

void storeDavState(Database &db, const FriendList &list, const Friend &f) {
    if (!list.d->storageId || !f.d->storageId) return;
    forgetDavState(db, list.d->storageId, f.d->storageId);
    Statement st(db, "INSERT INTO carddav_cards(list_id, friend_id, href, etag, dirty) VALUES (?1, ?2, ?3, ?4, ?5)",
                 "CardDAV");
    st.bind(1, list.d->storageId).bind(2, f.d->storageId).bind(3, f.d->davHref).bind(4, f.d->davEtag);
    st.bind(5, f.d->davDirty ? 1 : 0);
    st.exec();
}

void forgetDavState(Database &db, int64_t listId, int64_t friendId) {
    if (!listId || !friendId) return;
    Statement st(db, "DELETE FROM carddav_cards WHERE list_id = ?1 AND friend_id = ?2", "CardDAV");
    st.bind(1, listId).bind(2, friendId);
    st.exec();
}

void storeDavDeletions(Database &db, const FriendList &list) {
    if (!list.d->storageId) return;
    forgetDavState(db, list.d->storageId, -1);
    for (const auto &[href, etag] : list.d->davDeleted) {
        Statement st(db, "INSERT INTO carddav_cards(list_id, friend_id, href, etag, dirty) VALUES (?1, -1, ?2, ?3, 1)",
                     "CardDAV");
        st.bind(1, list.d->storageId).bind(2, href).bind(3, etag);
        st.exec();
    }
}

void loadDavState(Database &db, FriendList &list) {
    std::map<int64_t, Friend *> byId;
    for (const auto &f : list.d->friends)
        byId[f->d->storageId] = f.get();
    Statement st(db, "SELECT friend_id, href, etag, dirty FROM carddav_cards WHERE list_id = ?1", "CardDAV");
    st.bind(1, list.d->storageId);
    while (st && st.row()) {
        const int64_t id = st.integer(0);
        if (id == -1) {
            list.d->davDeleted.emplace_back(st.text(1), st.text(2));
            continue;
        }
        auto it = byId.find(id);
        if (it == byId.end()) continue;
        it->second->d->davHref = st.text(1);
        it->second->d->davEtag = st.text(2);
        it->second->d->davDirty = st.integer(3) != 0;
    }
    // A friend stored without a row (added while no sync ran yet) is new to the server.
    for (const auto &f : list.d->friends)
        if (f->d->davHref.empty()) f->d->davDirty = true;
}

// --- the exchange with the server -----------------------------------------------------------------------------

namespace {

constexpr size_t MaxAnswerBytes = 256u * 1024u * 1024u;
constexpr size_t MultigetChunk = 250;

struct LocalCard {
    Friend *key = nullptr; // identity only: never dereferenced on the worker
    std::string href, etag, vcard;
    bool dirty = false;
};

struct SyncJob {
    std::string url, rootCa, userAgent;
    std::string username, password;
    bool credentials = false;
    std::vector<LocalCard> local;
    std::list<std::pair<std::string, std::string>> deleted;
};

struct RemoteCard {
    std::string href, etag, vcard;
};

struct ParsedCard {
    std::string href, etag;
    std::shared_ptr<Vcard> vcard; // handed to the card's friend as it is
};

struct SyncOutcome {
    bool ok = false;
    std::string message;
    FriendList::SyncFailure failure = FriendList::SyncFailure::None;
    long status = 0; // the HTTP status of the answer that ended a failed synchronisation
    // What the pushes did on the server (kept even when a later step fails: it is the server's state).
    std::map<Friend *, std::pair<std::string, std::string>> pushed; // friend -> href, etag
    std::set<Friend *> conflicts;                                   // the server had a newer card
    bool deletionsDone = false;
    // The server's cards (when ok): every href with its ETag, and the cards fetched.
    std::map<std::string, std::string> listing;
    std::map<std::string, RemoteCard> fetched;
    // The fetched cards as read on the worker (the cards fetched are dropped then), and the hrefs of those unreadable.
    std::vector<ParsedCard> cards;
    std::vector<std::string> unreadable;
};

std::string lowerText(std::string s) {
    for (auto &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Scheme, host and port of a URL ("https://host:port"), and its path.
void splitUrl(const std::string &url, std::string &origin, std::string &path) {
    const auto scheme = url.find("://");
    const auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    origin = slash == std::string::npos ? url : url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
}

std::string hostOf(const std::string &url) {
    std::string origin, path;
    splitUrl(url, origin, path);
    auto start = origin.find("://");
    std::string host = start == std::string::npos ? origin : origin.substr(start + 3);
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (!host.empty() && host[0] == '[') return lowerText(host.substr(0, host.find(']') + 1));
    return lowerText(host.substr(0, host.find(':')));
}

// An href of an answer as a full URL on the collection's server.
std::string absolute(const std::string &base, const std::string &href) {
    if (href.find("://") != std::string::npos) return href;
    std::string origin, path;
    splitUrl(base, origin, path);
    if (!href.empty() && href[0] == '/') return origin + href;
    return base + (base.empty() || base.back() == '/' ? "" : "/") + href;
}

std::string quoteEtag(const std::string &etag) {
    if (etag.empty() || etag.front() == '"' || etag.rfind("W/", 0) == 0) return etag;
    return "\"" + etag + "\"";
}

class Client {
public:
    explicit Client(const SyncJob &job) : mJob(job) {}

    http::Result request(const std::string &method, const std::string &url, const std::string *body,
                         std::vector<std::string> headers, std::string *etag = nullptr,
                         std::string *location = nullptr) {
        http::Options o;
        o.url = url;
        o.protocols = "http,https";
        o.method = method == "GET" ? "" : method;
        o.body = body;
        o.headers = std::move(headers);
        o.timeout = 120;
        o.rootCa = mJob.rootCa;
        o.userAgent = mJob.userAgent;
        o.maxBodyBytes = MaxAnswerBytes;
        if (mJob.credentials) {
            o.username = mJob.username;
            o.password = &mJob.password;
            o.httpAuth = CURLAUTH_BASIC | CURLAUTH_DIGEST;
        }
        o.onHeader = [etag, location](const char *data, size_t n) {
            std::string line(data, n);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) return;
            const std::string name = lowerText(line.substr(0, colon));
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (name == "etag" && etag) *etag = value;
            if (name == "location" && location) *location = value;
        };
        auto result = http::transfer(o);
        mLastPerformed = result.performed;
        mLastStatus = result.performed ? result.status : 0;
        return result;
    }

    // The last request: whether an answer came, and its status.
    bool lastPerformed() const { return mLastPerformed; }
    long lastStatus() const { return mLastStatus; }

    // A 207 multistatus document's responses, or null (with the reason) for any other answer.
    std::unique_ptr<xml::Element> multistatus(const std::string &method, const std::string &url,
                                              const std::string &body, const std::string &depth, std::string &why) {
        auto r = request(method, url, &body, {"Content-Type: application/xml; charset=utf-8", "Depth: " + depth});
        if (!r.performed) {
            why = method + " " + http::forLog(url) + ": " + r.error;
            return nullptr;
        }
        if (r.status != 207) {
            why = method + " " + http::forLog(url) + ": HTTP " + std::to_string(r.status);
            return nullptr;
        }
        std::string error;
        auto doc = xml::parse(r.body, error, MaxAnswerBytes);
        if (!doc) why = method + " " + http::forLog(url) + ": unreadable answer (" + error + ")";
        return doc;
    }

private:
    const SyncJob &mJob;
    bool mLastPerformed = false;
    long mLastStatus = 0;
};

// Walks the responses of a multistatus: href and the successful propstat's prop element.
template <typename F> void forEachResponse(const xml::Element &doc, F call) {
    for (const auto &r : doc.children) {
        if (r->name != "response") continue;
        const auto *href = child(*r, "href");
        if (!href) continue;
        for (const auto &ps : r->children) {
            if (ps->name != "propstat") continue;
            const auto *status = child(*ps, "status");
            if (status && status->text.find(" 200") == std::string::npos) continue;
            if (const auto *prop = child(*ps, "prop")) call(href->text, *prop);
        }
    }
}

bool isAddressBook(const xml::Element &prop) {
    const auto *type = child(prop, "resourcetype");
    return type && child(*type, "addressbook");
}

// The address-book collection behind the URL the user gave: the URL itself, or found through the principal and
// its address-book home (and the well-known address when the URL names only the server).
bool discover(Client &client, const std::string &url, std::string &collection, std::string &why) {
    static const std::string ask =
            R"(<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">)"
            R"(<d:prop><d:resourcetype/><d:current-user-principal/><c:addressbook-home-set/></d:prop></d:propfind>)";
    std::string current = url;
    for (int step = 0; step < 4; ++step) {
        auto doc = client.multistatus("PROPFIND", current, ask, "0", why);
        if (!doc) {
            std::string origin, path;
            splitUrl(current, origin, path);
            if (step == 0 && (path == "/" || path.empty())) {
                current = origin + "/.well-known/carddav";
                continue;
            }
            return false;
        }
        std::string next;
        bool book = false;
        forEachResponse(*doc, [&](const std::string &, const xml::Element &prop) {
            if (isAddressBook(prop)) book = true;
            if (const auto *home = child(prop, "addressbook-home-set"))
                if (const auto *h = child(*home, "href")) next = next.empty() ? h->text : next;
            if (const auto *principal = child(prop, "current-user-principal"))
                if (const auto *h = child(*principal, "href"))
                    if (next.empty()) next = h->text;
        });
        if (book) {
            collection = current;
            return true;
        }
        if (next.empty()) break;
        const std::string target = absolute(current, next);
        // The home: its first address book.
        static const std::string list =
                R"(<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:"><d:prop><d:resourcetype/></d:prop></d:propfind>)";
        auto home = client.multistatus("PROPFIND", target, list, "1", why);
        if (home) {
            std::string found;
            forEachResponse(*home, [&](const std::string &href, const xml::Element &prop) {
                if (found.empty() && isAddressBook(prop)) found = absolute(target, href);
            });
            if (!found.empty()) {
                collection = found;
                return true;
            }
        }
        if (target == current) break;
        current = target;
    }
    if (why.empty()) why = "no address book at " + http::forLog(url);
    return false;
}

bool sameResource(const std::string &a, const std::string &b) {
    std::string oa, pa, ob, pb;
    splitUrl(a, oa, pa);
    splitUrl(b, ob, pb);
    auto trimSlash = [](std::string p) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    };
    return trimSlash(pa) == trimSlash(pb);
}

// The cards of the collection with their ETags (the collection itself left out).
bool listCards(Client &client, const std::string &collection, std::map<std::string, std::string> &listing,
               std::string &why) {
    static const std::string query =
            R"(<?xml version="1.0" encoding="utf-8"?><c:addressbook-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">)"
            R"(<d:prop><d:getetag/></d:prop></c:addressbook-query>)";
    static const std::string propfind =
            R"(<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>)";
    auto doc = client.multistatus("REPORT", collection, query, "1", why);
    if (!doc) doc = client.multistatus("PROPFIND", collection, propfind, "1", why);
    if (!doc) return false;
    why.clear();
    forEachResponse(*doc, [&](const std::string &href, const xml::Element &prop) {
        const std::string url = absolute(collection, href);
        if (sameResource(url, collection)) return;
        const auto *type = child(prop, "resourcetype");
        if (type && !type->children.empty()) return; // a sub-collection
        const auto *etag = child(prop, "getetag");
        listing[url] = etag ? etag->text : std::string();
    });
    return true;
}

bool fetchCards(Client &client, const std::string &collection, const std::vector<std::string> &urls,
                std::map<std::string, RemoteCard> &fetched, std::string &why) {
    for (size_t start = 0; start < urls.size(); start += MultigetChunk) {
        std::string body = R"(<?xml version="1.0" encoding="utf-8"?><c:addressbook-multiget xmlns:d="DAV:" )"
                           R"(xmlns:c="urn:ietf:params:xml:ns:carddav"><d:prop><d:getetag/><c:address-data/></d:prop>)";
        const size_t end = std::min(urls.size(), start + MultigetChunk);
        for (size_t i = start; i < end; ++i) {
            std::string origin, path;
            splitUrl(urls[i], origin, path);
            body += "<d:href>" + xml::escape(path) + "</d:href>";
        }
        body += "</c:addressbook-multiget>";
        std::string ignored;
        auto doc = client.multistatus("REPORT", collection, body, "1", ignored);
        if (doc)
            forEachResponse(*doc, [&](const std::string &href, const xml::Element &prop) {
                const auto *data = child(prop, "address-data");
                if (!data) return;
                const auto *etag = child(prop, "getetag");
                const std::string url = absolute(collection, href);
                fetched[url] = {url, etag ? etag->text : std::string(), data->text};
            });
        // Whatever the multiget did not bring, one by one.
        for (size_t i = start; i < end; ++i) {
            if (fetched.count(urls[i])) continue;
            std::string etag;
            auto r = client.request("GET", urls[i], nullptr, {"Accept: text/vcard"}, &etag);
            if (!r.performed || r.status / 100 != 2) {
                why = "GET " + http::forLog(urls[i]) + ": " +
                      (r.performed ? "HTTP " + std::to_string(r.status) : r.error);
                return false;
            }
            fetched[urls[i]] = {urls[i], etag, r.body};
        }
    }
    return true;
}

std::string newCardName() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i)
        out += hex[random() & 15];
    return out;
}

// A random (version 4) UUID as a URN, the usual UID of a new card.
std::string newCardUid() {
    std::string hex = newCardName();
    hex[12] = '4';
    hex[16] = "89ab"[hex[16] & 3];
    return "urn:uuid:" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

SyncOutcome runSteps(Client &client, const SyncJob &job, const std::atomic<bool> &cancelled) {
    SyncOutcome out;
    std::string collection;
    if (!discover(client, job.url, collection, out.message)) return out;
    if (!collection.empty() && collection.back() != '/') collection += '/';

    // Deletions made here.
    bool deletionsOk = true;
    for (const auto &[href, etag] : job.deleted) {
        std::vector<std::string> headers;
        if (!etag.empty()) headers.push_back("If-Match: " + quoteEtag(etag));
        auto r = client.request("DELETE", href, nullptr, headers);
        // Gone already, or changed there since (412): the server's card stays and comes back here.
        if (r.performed && (r.status / 100 == 2 || r.status == 404 || r.status == 410 || r.status == 412)) continue;
        deletionsOk = false;
        out.message =
                "DELETE " + http::forLog(href) + ": " + (r.performed ? "HTTP " + std::to_string(r.status) : r.error);
        break; // the last request is the one that failed: what the user is told comes from it
    }
    out.deletionsDone = deletionsOk;
    if (!deletionsOk) return out;

    // Changes made here.
    for (const auto &card : job.local) {
        if (!card.dirty || cancelled) continue;
        const bool fresh = card.href.empty();
        const std::string href = fresh ? collection + newCardName() + ".vcf" : card.href;
        std::vector<std::string> headers{"Content-Type: text/vcard; charset=utf-8"};
        headers.push_back(fresh ? "If-None-Match: *" : "If-Match: " + quoteEtag(card.etag));
        std::string etag;
        auto r = client.request("PUT", href, &card.vcard, headers, &etag);
        if (r.performed && r.status == 412 && !fresh) {
            out.conflicts.insert(card.key); // the server's newer card wins
            continue;
        }
        if (!r.performed || r.status / 100 != 2) {
            out.message =
                    "PUT " + http::forLog(href) + ": " + (r.performed ? "HTTP " + std::to_string(r.status) : r.error);
            return out;
        }
        out.pushed[card.key] = {href, etag};
    }
    if (cancelled) {
        out.message = "cancelled";
        return out;
    }

    // The server's cards.
    if (!listCards(client, collection, out.listing, out.message)) return out;
    std::map<std::string, std::string> known; // href -> etag we hold
    for (const auto &card : job.local) {
        auto pushed = out.pushed.find(card.key);
        if (pushed != out.pushed.end())
            known[pushed->second.first] = pushed->second.second;
        else if (!card.href.empty() && !out.conflicts.count(card.key))
            known[card.href] = card.etag;
    }
    std::vector<std::string> wanted;
    for (const auto &[href, etag] : out.listing) {
        auto it = known.find(href);
        if (it == known.end() || it->second.empty() || it->second != etag) wanted.push_back(href);
    }
    if (!fetchCards(client, collection, wanted, out.fetched, out.message)) return out;
    out.ok = !cancelled;
    if (cancelled) out.message = "cancelled";
    return out;
}

// The steps, and for a failure why, from the request that ended them: every step stops at its first failed request.
SyncOutcome runSync(const SyncJob &job, const std::atomic<bool> &cancelled) {
    Client client(job);
    auto out = runSteps(client, job, cancelled);
    if (out.ok) return out;
    using Failure = FriendList::SyncFailure;
    const long status = client.lastStatus();
    if (cancelled || out.message == "cancelled")
        out.failure = Failure::Cancelled;
    else if (out.message.rfind("no address book", 0) == 0)
        out.failure = Failure::NoAddressBook;
    else if (!client.lastPerformed())
        out.failure = Failure::Unreachable;
    else if (status / 100 != 2) {
        out.failure = Failure::HttpStatus;
        out.status = status;
    } else
        out.failure = Failure::UnreadableAnswer;
    return out;
}

// Cards applied in one iteration of the core: a few milliseconds of its thread, so that a request arriving meanwhile
// (a MESSAGE, a call) is answered between two parts of a large synchronisation.
constexpr size_t ApplyChunk = 250;

// The server's cards read on the worker, before the core's thread applies them.
void readFetchedCards(SyncOutcome &out) {
    out.cards.reserve(out.fetched.size());
    for (auto &[href, card] : out.fetched) {
        auto vcard = Vcard::parse(card.vcard);
        if (!vcard) {
            out.unreadable.push_back(href);
            continue;
        }
        auto listed = out.listing.find(href);
        std::string etag = !card.etag.empty() || listed == out.listing.end() ? card.etag : listed->second;
        out.cards.push_back({href, std::move(etag), std::move(vcard)});
    }
    out.fetched.clear();
}

// A synchronisation's application to its list, one part per iteration of the core: the server's cards, then the
// cards gone from it. Each part is a transaction of its own and told to the listeners once written. What a part
// wrote holds the server's ETag of each card it wrote, so a synchronisation stopped after it (the core stopped, the
// program closed) leaves the cards not applied yet with the ETags they had: the next synchronisation fetches them
// again, and only them.
struct Application {
    std::weak_ptr<FriendList> list;
    std::shared_ptr<const SyncOutcome> out;
    uint64_t run = 0;
    std::map<Friend *, std::string> sent;                  // the cards sent, as sent
    std::map<std::string, std::shared_ptr<Friend>> byHref; // the list's cards on the server
    size_t next = 0;                                       // the next of out->cards to apply
    bool changed = false;                                  // some card was created, changed or removed

    // A card edited here while the synchronisation ran: still to be sent, and not overwritten by the server's.
    bool editedMeanwhile(const Friend &f) const {
        auto it = sent.find(const_cast<Friend *>(&f));
        return f.d->davDirty && (it == sent.end() || it->second.empty() || it->second != f.d->vcard->asVcard4String());
    }
};

Database *databaseFor(FriendList &list) {
    return list.d->corePrivate && list.d->storage && list.d->corePrivate->db ? &list.d->corePrivate->db : nullptr;
}

// The outcome told, once every part is applied (or at once, for a failure).
void finishSync(const std::shared_ptr<FriendList> &list, const SyncOutcome &out, uint64_t run) {
    list->d->syncing = false;
    list->d->toldSyncRun = run;
    list->d->lastSyncFailure = out.ok ? FriendList::SyncFailure::None : out.failure;
    list->d->lastSyncFailureStatus = out.ok ? 0 : out.status;
    if (out.ok) {
        log::message("CardDAV: list \"" + list->d->name + "\" synchronised (" + std::to_string(out.listing.size()) +
                     " cards)");
        forEachListener(list, [&](FriendListListener &l) {
            l.onSyncStatusChanged(list, FriendList::SyncStatus::Successful, "Synchronization successful");
        });
    } else {
        log::warning("CardDAV: list \"" + list->d->name + "\" not synchronised: " + out.message);
        forEachListener(list, [&](FriendListListener &l) {
            l.onSyncStatusChanged(list, FriendList::SyncStatus::Failure, out.message);
        });
    }
    if (list->d->syncAgain) {
        list->d->syncAgain = false;
        list->synchronizeFriendsFromServer();
    }
}

// One part of the application; it posts the next to the next iteration.
void applyPart(const std::shared_ptr<Application> &app) {
    auto list = app->list.lock();
    if (!list) return;
    const auto core = list->getCore();
    if (!core || !list->d->corePrivate || core->getGlobalState() != GlobalState::On) {
        // The core stops: what is applied stays, the rest comes with the next synchronisation.
        list->d->syncing = false;
        log::message("CardDAV: list \"" + list->d->name + "\": the synchronisation stopped with the core, after " +
                     std::to_string(app->next) + " of " + std::to_string(app->out->cards.size()) + " cards");
        return;
    }
    const SyncOutcome &out = *app->out;
    Database *db = databaseFor(*list);
    std::list<std::shared_ptr<Friend>> created, removed;
    std::list<std::pair<std::shared_ptr<Friend>, std::shared_ptr<Friend>>> updated;
    bool more = false;
    if (db) db->exec("BEGIN", "CardDAV");
    if (app->next < out.cards.size()) {
        const size_t end = std::min(out.cards.size(), app->next + ApplyChunk);
        for (; app->next < end; ++app->next) {
            const auto &card = out.cards[app->next];
            auto it = app->byHref.find(card.href);
            if (it != app->byHref.end()) {
                auto f = it->second;
                // Removed here meanwhile (the deletion goes with the next synchronisation), or edited meanwhile
                // (the next synchronisation sends it).
                if (f->d->list.lock() != list || app->editedMeanwhile(*f)) continue;
                auto old = std::make_shared<Friend>(core, f->d->vcard->clone());
                f->d->vcard = card.vcard;
                reindexFriend(f);
                f->d->davEtag = card.etag;
                f->d->davDirty = false;
                storeFriend(f, true);
                updated.emplace_back(f, old);
            } else {
                auto f = std::make_shared<Friend>(core, card.vcard);
                f->d->davHref = card.href;
                f->d->davEtag = card.etag;
                if (list->addLocalFriend(f) != FriendList::Status::OK) continue;
                storeFriend(f, true);
                app->byHref[card.href] = f;
                created.push_back(f);
            }
        }
        more = true; // the cards gone from the server, in the next part
    } else {
        // Cards gone from the server: removed here too, unless they were changed here and not sent yet.
        for (auto it = list->d->friends.begin(); it != list->d->friends.end() && removed.size() < ApplyChunk;) {
            auto f = *it;
            if (!f->d->davHref.empty() && !out.listing.count(f->d->davHref) && !f->d->davDirty) {
                unstoreFriend(*list, *f);
                leaveIndex(*list, *f);
                it = list->d->friends.erase(it);
                f->d->list.reset();
                f->d->davHref.clear();
                removed.push_back(f);
            } else {
                ++it;
            }
        }
        more = removed.size() == ApplyChunk;
    }
    if (db) db->exec("COMMIT", "CardDAV");
    for (const auto &f : created)
        forEachListener(list, [&](FriendListListener &l) { l.onContactCreated(list, f); });
    for (const auto &change : updated)
        forEachListener(list, [&](FriendListListener &l) { l.onContactUpdated(list, change.first, change.second); });
    for (const auto &f : removed)
        forEachListener(list, [&](FriendListListener &l) { l.onContactDeleted(list, f); });
    if (!created.empty() || !removed.empty() || !updated.empty()) app->changed = true;
    if (more) {
        list->d->corePrivate->postLater([app](const std::shared_ptr<Core> &) { applyPart(app); });
        return;
    }
    // A changed card may have other addresses.
    if (app->changed) list->updateSubscriptions();
    finishSync(list, out, app->run);
}

// Brings the list in line with the outcome, on the core's thread: what the server now holds from us at once, the
// server's cards in parts (applyPart), the outcome told after the last.
void apply(const std::shared_ptr<FriendList> &list, const std::shared_ptr<const SyncOutcome> &outcome,
           const std::shared_ptr<const SyncJob> &job, uint64_t run) {
    const SyncOutcome &out = *outcome;
    auto app = std::make_shared<Application>();
    app->list = list;
    app->out = outcome;
    app->run = run;
    for (const auto &card : job->local)
        app->sent[card.key] = card.dirty ? card.vcard : std::string();
    Database *db = databaseFor(*list);
    if (db) db->exec("BEGIN", "CardDAV");
    // Bookkeeping of what the server now holds from us, kept whatever came next.
    std::map<Friend *, std::shared_ptr<Friend>> byKey;
    for (const auto &f : list->d->friends)
        byKey[f.get()] = f;
    for (const auto &[key, place] : out.pushed) {
        auto it = byKey.find(key);
        if (it == byKey.end()) continue;
        it->second->d->davHref = place.first;
        it->second->d->davEtag = place.second;
        it->second->d->davDirty = app->editedMeanwhile(*it->second);
        if (db) storeDavState(*db, *list, *it->second);
    }
    if (out.deletionsDone) {
        for (const auto &sent : job->deleted)
            list->d->davDeleted.remove(sent);
        if (db) storeDavDeletions(*db, *list);
    }
    if (db) db->exec("COMMIT", "CardDAV");
    if (!out.ok) {
        finishSync(list, out, run);
        return;
    }
    for (const auto &href : out.unreadable)
        log::warning("CardDAV: an unreadable card was skipped: " + http::forLog(href));
    for (const auto &f : list->d->friends)
        if (!f->d->davHref.empty()) app->byHref[f->d->davHref] = f;
    applyPart(app);
}

} // namespace

// The credential sent to a book: its own, as recorded by its address (see friend_list.hh); for a book with no record,
// one kept for its host that neither a SIP account nor another book owns. A SIP account's password given to the
// book's server would be refused there, and known to a server it was never given to. Null (with the reason, for the
// log) when the book has none.
std::shared_ptr<const AuthInfo> cardDavBookCredential(const Core &core, const std::string &uri, std::string *whyNone) {
    std::string ignored;
    std::string &why = whyNone ? *whyNone : ignored;
    const auto config = core.getConfig();
    const std::string record = config->getString(CardDavCredentialsSection, cardDavCredentialsKey(uri), "");
    const auto infos = core.getAuthInfoList();
    if (record == CardDavNoCredentials) return nullptr;
    if (!record.empty()) {
        for (const auto &info : infos) {
            if (cardDavCredentialsRecord(*info) != record) continue;
            // An earlier version's record names a credential of the book's host, which may be the account's.
            if (!isSipAccountCredential(core, *info)) return info;
            why = "the credentials it was saved with are a SIP account's";
            return nullptr;
        }
        why = "the credentials it was saved with are no longer kept";
        return nullptr;
    }
    const std::string host = hostOf(uri);
    std::set<std::string> otherBooks;
    for (const auto &key : config->getKeysNamesList(CardDavCredentialsSection))
        otherBooks.insert(config->getString(CardDavCredentialsSection, key, ""));
    bool othersOnly = false;
    for (const auto &info : infos) {
        if (info->getDomain().empty() || lowerText(info->getDomain()) != host) continue;
        if (!isSipAccountCredential(core, *info) && !otherBooks.count(cardDavCredentialsRecord(*info))) return info;
        othersOnly = true;
    }
    if (othersOnly)
        why = "it has no record of its own, and those kept for its host are a SIP account's or another book's";
    return nullptr;
}

FriendList::SyncFailure FriendList::getLastSyncFailure() const { return d->lastSyncFailure; }

long FriendList::getLastSyncFailureStatus() const { return d->lastSyncFailureStatus; }

std::string cardDavCredentialsKey(const std::string &uri) { return http::percentEncoded(uri); }

std::string cardDavCredentialsRecord(const AuthInfo &info) {
    return http::percentEncoded(info.getUsername()) + ' ' + http::percentEncoded(info.getRealm()) + ' ' +
           http::percentEncoded(info.getDomain());
}

bool isSipAccountCredential(const Core &core, const AuthInfo &info) {
    const std::string domain = lowerText(info.getDomain());
    for (const auto &account : core.getAccountList()) {
        const auto params = account->getParams();
        const auto identity = params ? params->getIdentityAddress() : nullptr;
        if (!identity || identity->getUsername() != info.getUsername()) continue;
        // A credential kept without a domain (a configuration's that names only its user name, and maybe a realm) is
        // the one every look-up of the account finds: an empty domain stands for any (Core::findAuthInfo), so that
        // the account registers and answers every challenge with it.
        if (domain.empty()) return true;
        // Every host the account names: its identity's domain, its registrar's, and the proxies its requests go
        // through (a provisioned credential is often kept under the registrar's host rather than the domain).
        std::vector<std::shared_ptr<const Address>> hosts{identity, params->getServerAddress()};
        for (const auto &route : params->getRoutesAddresses())
            hosts.push_back(route);
        for (const auto &host : hosts)
            if (host && lowerText(host->getDomain()) == domain) return true;
    }
    return false;
}

uint64_t FriendList::getToldSyncRun() const { return d->toldSyncRun; }

uint64_t FriendList::synchronizeFriendsFromServer() {
    auto self = shared_from_this();
    auto core = d->core.lock();
    if (d->syncing && d->corePrivate && core) {
        // What changes meanwhile goes with the next run, once this one has ended.
        d->syncAgain = true;
        log::message("CardDAV: list \"" + d->name + "\" synchronises again once the running synchronisation ends");
        return d->syncRuns + 1;
    }
    const uint64_t run = ++d->syncRuns;
    auto fail = [&](FriendList::SyncFailure failure, const std::string &why) {
        log::warning("CardDAV: list \"" + d->name + "\" not synchronised: " + why);
        d->lastSyncFailure = failure;
        d->lastSyncFailureStatus = 0;
        if (d->corePrivate && core) {
            d->corePrivate->post([self, why, run](const std::shared_ptr<Core> &) {
                self->d->toldSyncRun = run;
                forEachListener(self,
                                [&](FriendListListener &l) { l.onSyncStatusChanged(self, SyncStatus::Failure, why); });
            });
        } else {
            d->toldSyncRun = run;
            forEachListener(self,
                            [&](FriendListListener &l) { l.onSyncStatusChanged(self, SyncStatus::Failure, why); });
        }
        return run;
    };
    if (!d->corePrivate || !core) return fail(SyncFailure::NotSynchronisable, "the list is not in a running core");
    if (d->type != Type::CardDAV) return fail(SyncFailure::NotSynchronisable, "the list is not a CardDAV address book");
    const std::string lowerUri = lowerText(d->uri);
    if (lowerUri.rfind("http://", 0) != 0 && lowerUri.rfind("https://", 0) != 0)
        return fail(SyncFailure::NotSynchronisable, "the address book's address is not an http(s) URL");

    auto job = std::make_shared<SyncJob>();
    job->url = d->uri;
    job->rootCa = core->getRootCa();
    job->userAgent = "BrevanePBX CardDAV";
    std::string noCredentialWhy;
    const auto chosen = cardDavBookCredential(*core, d->uri, &noCredentialWhy);
    if (!chosen && !noCredentialWhy.empty())
        log::message("CardDAV: list \"" + d->name + "\" sends no credentials: " + noCredentialWhy);
    const std::string host = hostOf(d->uri);
    if (chosen) {
        job->username = chosen->getUsername();
        job->password = chosen->getPassword();
        job->credentials = true;
    }
    // A password never travels in clear beyond this machine.
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    if (job->credentials && lowerUri.rfind("http://", 0) == 0 && !loopback)
        return fail(SyncFailure::CredentialsInClear,
                    "the address book's address is not https: its credentials are not sent in clear");
    for (const auto &f : d->friends) {
        // Every card of an address book has a UID (servers refuse one without): a card about to be sent without
        // one gets it here, and keeps it.
        if (f->d->davDirty && f->d->vcard->getUid().empty()) {
            f->d->vcard->setUid(newCardUid());
            storeFriend(f);
        }
        job->local.push_back({f.get(), f->d->davHref, f->d->davEtag,
                              f->d->davDirty ? f->d->vcard->asVcard4String() : "", f->d->davDirty});
    }
    job->deleted = d->davDeleted;
    d->syncing = true;
    log::message("CardDAV: synchronising list \"" + d->name + "\" with " + http::forLog(d->uri));
    d->corePrivate->post([self, run](const std::shared_ptr<Core> &) {
        self->d->toldSyncRun = run;
        forEachListener(self, [&](FriendListListener &l) { l.onSyncStatusChanged(self, SyncStatus::Started, ""); });
    });
    auto *corePrivate = d->corePrivate;
    auto &store = directoriesOf(*corePrivate);
    std::weak_ptr<FriendList> weak = self;
    store.run([job, weak, corePrivate, run, cancelled = &store.cancelled] {
        auto outcome = std::make_shared<SyncOutcome>(runSync(*job, *cancelled));
        if (outcome->ok) readFetchedCards(*outcome);
        corePrivate->post([weak, job, outcome, run](const std::shared_ptr<Core> &) {
            if (auto list = weak.lock()) apply(list, outcome, job, run);
        });
    });
    return run;
}

} // namespace talvio
