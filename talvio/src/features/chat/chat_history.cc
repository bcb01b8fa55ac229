// A chat room's history: pages counted from the newest entry, ranges around an entry, text search, file lists and
// unread counts. Stored entries are read from the database (only what is asked for); entries that are not stored
// live in memory and are merged in.
#include "base/text.hh"
#include "features/chat/chat_private.hh"
#include "store/database.hh"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace talvio {

namespace {

using Events = std::vector<std::shared_ptr<EventLog>>;

// The position of an entry: its time, then its row (entries that are not stored after the stored ones).
struct Key {
    time_t time;
    int64_t row;
};

// An entry without a row gets the largest possible row, so within the same second it comes after
// the stored ones. Two such entries of the same second have equal keys, and their order then rests
// on stable sorting and on insertion behind equals.
Key keyOf(const EventLog &event) {
    const int64_t row = ChatEngine::rowOf(event);
    return {event.getCreationTime(), row ? row : INT64_MAX};
}

bool less(const Key &a, const Key &b) { return a.time != b.time ? a.time < b.time : a.row < b.row; }

// The SQL condition "the row comes before (older) or after (newer) the key", bound at ?first and ?first+1, on the
// columns of the table named by prefix ("m." for m.time and m.id).
std::string positionSql(bool older, int first, const std::string &prefix = {}) {
    // The parameter numbers are explicit because the time is used twice but bound once. With first
    // = 4 the older form reads "(time < ?4 OR (time = ?4 AND id < ?5))". The comparison is strict,
    // so the entry at the key itself is never selected. It must order rows exactly as less() does,
    // or merging stored and unstored entries would misplace some.
    const std::string t = "?" + std::to_string(first), r = "?" + std::to_string(first + 1);
    const std::string time = prefix + "time", id = prefix + "id";
    return older ? "(" + time + " < " + t + " OR (" + time + " = " + t + " AND " + id + " < " + r + "))"
                 : "(" + time + " > " + t + " OR (" + time + " = " + t + " AND " + id + " > " + r + "))";
}

void bindKey(Statement &q, int first, const Key &key) {
    q.bind(first, static_cast<int64_t>(key.time)).bind(first + 1, key.row);
}

std::string join(const std::string &a, const std::string &b) {
    // An empty string means "no condition" and must not leave a dangling AND.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " AND " + b;
}

// The number of characters of a UTF-8 text (its bytes that do not continue a character).
size_t utf8Length(const std::string &text) {
    // In "é", bytes C3 A9, the second byte has the top bits 10 and is not counted, which gives one
    // character for two bytes.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool isFileContent(const Content &content) { return content.isFile() || content.isFileTransfer(); }

bool isMedia(const Content &content) {
    const std::string type = toLower(content.getType());
    return type == "image" || type == "video";
}

// Audio is excluded here and not accepted by isMedia() either, so an audio file appears in neither
// of the two file lists.
bool isDocument(const Content &content) {
    const std::string type = toLower(content.getType());
    return type != "image" && type != "video" && type != "audio";
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Engine helpers

bool ChatEngine::before(const EventLog &a, const EventLog &b) { return less(keyOf(a), keyOf(b)); }

// A message keeps its own row number, other events keep theirs in the event. 0 means not stored,
// and the whole file uses that to decide whether an entry comes from the database or must be
// merged in from memory.
int64_t ChatEngine::rowOf(const EventLog &event) {
    const auto message = event.getChatMessage();
    return message ? message->getStorageId() : event.mStorageId;
}

// Zero means no filter, and several bits add up. Device events pass with Info only, while other
// events that match no case pass with either Info or InfoNoDevice; that is the whole difference
// between the two bits.
bool ChatEngine::passes(const EventLog &event, unsigned int filters) {
    if (filters == 0) return true;
    using T = EventLog::Type;
    using F = ChatRoom::HistoryFilter;
    auto has = [filters](F bit) { return (filters & static_cast<unsigned int>(bit)) != 0; };
    switch (event.getType()) {
        case T::ConferenceChatMessage:
            return has(F::ChatMessage);
        case T::ConferenceCallStarted:
        case T::ConferenceCallEnded:
            return has(F::Call);
        case T::ConferenceSecurityEvent:
            return has(F::ChatMessageSecurity);
        case T::ConferenceParticipantDeviceAdded:
        case T::ConferenceParticipantDeviceRemoved:
        case T::ConferenceParticipantDeviceMediaAvailabilityChanged:
            return has(F::Info);
        default:
            return has(F::Info) || has(F::InfoNoDevice);
    }
}

// Asks passes() about each type number, so the database and the memory filter cannot drift apart.
// An empty result means no restriction, and "0" is a condition that is never true, which callers
// test for to save the query. A new event type needs its number in this list, or filtered reads
// will not find it.
std::string ChatEngine::filterSql(unsigned int filters) {
    if (filters == 0) return {};
    std::string types;
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 23})
        if (passes(EventLog(static_cast<EventLog::Type>(type), 0, 0L), filters))
            types += (types.empty() ? "" : ",") + std::to_string(type);
    return types.empty() ? "0" : "event_type IN (" + types + ")";
}

std::vector<std::shared_ptr<EventLog>> ChatEngine::unstored(const ChatRoom &room, unsigned int filters) {
    Events out;
    for (const auto &event : room.mHistory)
        if (rowOf(*event) == 0 && passes(*event, filters)) out.push_back(event);
    return out;
}

void ChatEngine::remember(const ChatRoom &room, const std::shared_ptr<EventLog> &event) {
    // A stored entry is known by its row, an unstored one by its pointer. For a row already
    // present the first object stays and the new one is ignored, so there is one object per row.
    if (const int64_t row = rowOf(*event)) {
        if (room.mByRow.count(row)) return;
        room.mByRow[row] = event;
    } else if (std::find(room.mHistory.begin(), room.mHistory.end(), event) != room.mHistory.end()) {
        return;
    }
    // Keeps mHistory sorted at all times, which the readers of this file rely on. Inserting after
    // equal keys keeps entries of the same second in order of arrival.
    auto at = std::upper_bound(room.mHistory.begin(), room.mHistory.end(), event,
                               [](const auto &a, const auto &b) { return before(*a, *b); });
    room.mHistory.insert(at, event);
}

void ChatEngine::forget(const ChatRoom &room, const std::shared_ptr<EventLog> &event) {
    auto it = std::find(room.mHistory.begin(), room.mHistory.end(), event);
    if (it != room.mHistory.end()) room.mHistory.erase(it);
    // The row is released only if it still belongs to this very object; another object registered
    // under the same row stays.
    if (const int64_t row = rowOf(*event))
        if (auto known = room.mByRow.find(row); known != room.mByRow.end() && known->second == event)
            room.mByRow.erase(known);
}

// ------------------------------------------------------------------------------------------------------------
// ChatRoom: history

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistory(int nLast, int filters) const {
    // A positive count needs just one page. Zero or less means everything, and then the whole
    // history is first loaded into memory.
    if (nLast > 0) return getHistoryRange(0, nLast, filters);
    if (mEngine) mEngine->loadHistory(*this);
    std::list<std::shared_ptr<EventLog>> out;
    for (const auto &event : mHistory)
        if (ChatEngine::passes(*event, static_cast<unsigned int>(filters))) out.push_back(event);
    return out;
}

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRange(int begin, int end, int filters) const {
    const auto mask = static_cast<unsigned int>(filters);
    begin = std::max(begin, 0);
    if (end <= begin) return {};
    // Without a stored history, or once all of it is loaded, mHistory is complete and the page is
    // cut from it. Positions count from the newest but the result runs oldest first: with 10
    // entries, begin 2 and end 5 give the indices 5 to 7.
    if (!mEngine || !mEngine->historyStored(*this) || mHistoryLoaded) {
        Events all;
        for (const auto &event : mHistory)
            if (ChatEngine::passes(*event, mask)) all.push_back(event);
        const int n = static_cast<int>(all.size());
        if (begin >= n) return {};
        return {all.begin() + (n - std::min(end, n)), all.begin() + (n - begin)};
    }
    const std::string filter = ChatEngine::filterSql(mask);
    if (filter == "0") return {};
    // The stored page, with the entries that are not stored merged in: each of them moves the page by one.
    const Events loose = ChatEngine::unstored(*this, mask);
    // Starts reading early by the number of loose entries, since each of them may be newer than
    // the page. With one loose entry, begin 2 and end 5, four rows are read from offset 1. If the
    // loose entry is the newest, the sorted page has five entries and the cut from 1 to 4 drops
    // the oldest and the loose one, leaving the three wanted.
    const int offset = std::max(0, begin - static_cast<int>(loose.size()));
    auto page = mEngine->readRows(*this, filter, {}, true, end - offset, offset);
    // Fewer rows than asked for means that no older row exists, so a loose entry older than the
    // whole page belongs to it. Otherwise such an entry lies beyond the page, past rows that were
    // not read, and is left out.
    const bool toTheOldest = static_cast<int>(page.size()) < end - offset;
    for (const auto &event : loose)
        if (toTheOldest || page.empty() || !ChatEngine::before(*event, *page.front())) page.push_back(event);
    std::stable_sort(page.begin(), page.end(), [](const auto &a, const auto &b) { return ChatEngine::before(*a, *b); });
    // page[i] is at (size - 1 - i) + offset from the newest.
    const int n = static_cast<int>(page.size());
    const int from = std::max(0, n - (end - offset));
    const int to = std::max(from, n - (begin - offset));
    return {page.begin() + from, page.begin() + to};
}

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRangeNear(unsigned int before, unsigned int after,
                                                                   const std::shared_ptr<EventLog> &event,
                                                                   unsigned int filters) const {
    if (!event) return {};
    const Key key = keyOf(*event);
    // The entry must be the very object this room holds in memory, not just one with the same row;
    // for anything else the result is empty.
    const int64_t row = ChatEngine::rowOf(*event);
    const bool known = row ? (mByRow.count(row) && mByRow.at(row) == event)
                           : std::find(mHistory.begin(), mHistory.end(), event) != mHistory.end();
    if (!known) return {};
    const bool stored = mEngine && mEngine->historyStored(*this) && !mHistoryLoaded;
    const std::string filter = ChatEngine::filterSql(filters);
    // In memory: the entries that are not stored (all of them when nothing is read from the database).
    Events loose = stored ? ChatEngine::unstored(*this, filters) : Events();
    if (!stored)
        for (const auto &e : mHistory)
            if (ChatEngine::passes(*e, filters)) loose.push_back(e);
    // Each side reads at most its own count of the rows nearest to the entry. That is enough:
    // loose entries can only push rows outwards, never make a farther row necessary. The position
    // is bound at ?4 and ?5, and the counts are capped at INT_MAX because the limit is an int.
    Events older, newer;
    if (stored && filter != "0" && before > 0)
        older = mEngine->readRows(
                *this, join(filter, positionSql(true, 4)), [&](Statement &q) { bindKey(q, 4, key); }, true,
                static_cast<int>(std::min<unsigned int>(before, INT_MAX)));
    if (stored && filter != "0" && after > 0)
        newer = mEngine->readRows(
                *this, join(filter, positionSql(false, 4)), [&](Statement &q) { bindKey(q, 4, key); }, false,
                static_cast<int>(std::min<unsigned int>(after, INT_MAX)));
    for (const auto &e : loose) {
        if (e == event) continue;
        (less(keyOf(*e), key) ? older : newer).push_back(e);
    }
    auto byTime = [](const auto &a, const auto &b) { return ChatEngine::before(*a, *b); };
    std::stable_sort(older.begin(), older.end(), byTime);
    std::stable_sort(newer.begin(), newer.end(), byTime);
    // Both sides are trimmed at the end away from the entry: with before = 2 and three older
    // entries, the oldest goes.
    if (older.size() > before) older.erase(older.begin(), older.end() - before);
    if (newer.size() > after) newer.resize(after);
    std::list<std::shared_ptr<EventLog>> out(older.begin(), older.end());
    // The entry itself is subject to the filter too, so the result can hold its neighbours without
    // it.
    if (ChatEngine::passes(*event, filters)) out.push_back(event);
    out.insert(out.end(), newer.begin(), newer.end());
    return out;
}

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRangeBetween(const std::shared_ptr<EventLog> &first,
                                                                      const std::shared_ptr<EventLog> &last,
                                                                      unsigned int filters) const {
    // Both ends are exclusive, and a missing one leaves its side open. The order of the arguments
    // does not matter, since two ends given the wrong way round are swapped.
    Key low{std::numeric_limits<time_t>::min(), INT64_MIN};
    Key high{std::numeric_limits<time_t>::max(), INT64_MAX};
    if (first) low = keyOf(*first);
    if (last) high = keyOf(*last);
    if (first && last && less(high, low)) std::swap(low, high);
    const bool stored = mEngine && mEngine->historyStored(*this) && !mHistoryLoaded;
    const std::string filter = ChatEngine::filterSql(filters);
    Events out;
    if (stored && filter != "0") {
        // The lower end takes ?4 and ?5 and the upper one ?6 and ?7, whether or not the other is
        // present, so the numbers here must match those in the binding below.
        std::string condition = filter;
        if (first) condition = join(condition, positionSql(false, 4));
        if (last) condition = join(condition, positionSql(true, 6));
        out = mEngine->readRows(
                *this, condition,
                [&](Statement &q) {
                    if (first) bindKey(q, 4, low);
                    if (last) bindKey(q, 6, high);
                },
                false, -1);
    }
    for (const auto &e : stored ? ChatEngine::unstored(*this, filters) : mHistory) {
        if (!ChatEngine::passes(*e, filters) || e == first || e == last) continue;
        const Key k = keyOf(*e);
        if ((!first || less(low, k)) && (!last || less(k, high))) out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return ChatEngine::before(*a, *b); });
    return {out.begin(), out.end()};
}

int ChatRoom::getHistorySize(int filters) const {
    const auto mask = static_cast<unsigned int>(filters);
    if (!mEngine || !mEngine->historyStored(*this) || mHistoryLoaded)
        return static_cast<int>(std::count_if(mHistory.begin(), mHistory.end(),
                                              [mask](const auto &e) { return ChatEngine::passes(*e, mask); }));
    // Stored and loose entries are disjoint, as the latter have no row, so the two counts can be
    // added.
    return mEngine->storedHistorySize(*this, mask) + static_cast<int>(ChatEngine::unstored(*this, mask).size());
}

std::shared_ptr<ChatMessage> ChatRoom::getLastMessageInHistory() const {
    const auto last = getHistoryRange(0, 1, static_cast<int>(HistoryFilter::ChatMessage));
    return last.empty() ? nullptr : last.front()->getChatMessage();
}

std::shared_ptr<ChatMessage> ChatRoom::findMessage(const std::string &messageId) const {
    return mEngine ? mEngine->findMessage(*this, messageId) : nullptr;
}

std::shared_ptr<EventLog> ChatRoom::searchChatMessageByText(const std::string &text,
                                                            const std::shared_ptr<const EventLog> &from,
                                                            SearchDirection direction) const {
    // Letter case is ignored beyond ASCII (foldCase), in memory and in the database alike; anything else, NUL bytes
    // and the index's query syntax included, is the literal text.
    const std::string needle = foldCase(text);
    if (needle.empty()) return nullptr;
    // Up searches towards older entries and finds the newest match before "from", Down the oldest
    // one after it. Without "from" the search covers the whole history, and the zero key is not
    // used.
    const bool older = direction == SearchDirection::Up;
    const bool hasFrom = from != nullptr;
    const Key key = hasFrom ? keyOf(*from) : Key{0, 0};
    auto matches = [&needle](const EventLog &event) {
        const auto message = event.getChatMessage();
        if (!message || message->isRetracted()) return false;
        for (const auto &content : message->getContents())
            if (content->isText() && foldCase(content->getUtf8Text()).find(needle) != std::string::npos) return true;
        return false;
    };
    auto inRange = [&](const EventLog &event) {
        if (!hasFrom) return true;
        const Key k = keyOf(event);
        return older ? less(k, key) : less(key, k);
    };
    std::shared_ptr<EventLog> best;
    // Up wants the latest match and Down the earliest, which is in both cases the one nearest to
    // the start.
    auto better = [&](const std::shared_ptr<EventLog> &candidate) {
        if (!best) return true;
        return older ? ChatEngine::before(*best, *candidate) : ChatEngine::before(*candidate, *best);
    };
    const bool stored = mEngine && mEngine->historyStored(*this) && !mHistoryLoaded;
    if (stored) {
        // The database gives candidates in the order of the search; the first that the in-memory test accepts is the
        // answer, so that the index (whose case folding reaches further) never decides alone.
        constexpr int Batch = 64;
        auto firstMatching = [&](const std::string &condition, const std::function<void(Statement &)> &bind) {
            // Reads on until a candidate passes or a page comes back short. With 130 candidates
            // and no match the pages hold 64, 64 and 2 rows, and the last ends the search.
            for (int offset = 0;; offset += Batch) {
                // (A page comes oldest first, whichever end it was read from.)
                const auto page = mEngine->readRows(*this, condition, bind, older, Batch, offset);
                // Going up, the newest row of the page is the nearest, so the page is walked
                // backwards.
                if (older) {
                    for (auto it = page.rbegin(); it != page.rend(); ++it)
                        if (matches(**it)) return *it;
                } else {
                    for (const auto &event : page)
                        if (matches(*event)) return event;
                }
                if (static_cast<int>(page.size()) < Batch) return std::shared_ptr<EventLog>();
            }
        };
        // A text of three characters or more without NUL bytes is looked up in the trigram index as one phrase (its
        // trigrams one after the other: the text itself, quoted so that nothing in it is query syntax).
        if (mEngine->textIndexed() && utf8Length(text) >= 3 && text.find('\0') == std::string::npos) {
            std::string phrase = "\"";
            for (char c : text) {
                // A quote inside a quoted phrase is written twice, otherwise it would end the
                // phrase.
                if (c == '"') phrase += '"';
                phrase += c;
            }
            phrase += "\"";
            std::vector<int64_t> rows;
            const bool few = mEngine->textMatchRows(
                    *this, phrase, hasFrom ? positionSql(older, 4, "m.") : "",
                    [&](Statement &q) {
                        if (hasFrom) bindKey(q, 4, key);
                    },
                    older, rows);
            if (few) {
                // The rows are taken in the order of the search, so the first block with a match
                // holds the answer and later blocks need no reading. For 150 rows the blocks have
                // 64, 64 and 22. The limits of the range were already applied by the index query.
                for (size_t at = 0; at < rows.size() && !best; at += Batch) {
                    const size_t n = std::min<size_t>(Batch, rows.size() - at);
                    best = firstMatching("id IN (" + placeholders(n, 4) + ")", [&](Statement &q) {
                        for (size_t i = 0; i < n; ++i)
                            q.bind(static_cast<int>(4 + i), rows[at + i]);
                    });
                }
            } else {
                // Found in many texts: the room's rows in order, each looked up in the index's answer (near, since
                // the text is frequent).
                std::string condition = "event_type = 5 AND retracted = 0 AND id IN (" + textCandidatesSql(4) + ")";
                if (hasFrom) condition = join(condition, positionSql(older, 5));
                best = firstMatching(condition, [&](Statement &q) {
                    q.bind(4, phrase);
                    if (hasFrom) bindKey(q, 5, key);
                });
            }
        } else {
            // Otherwise every text of the room is read, with the same test as in memory (fold_contains).
            std::string condition = "event_type = 5 AND retracted = 0 AND EXISTS (SELECT 1 FROM chat_content c WHERE "
                                    "c.message_row = chat_message.id AND lower(c.type) = 'text' AND "
                                    "lower(c.subtype) = 'plain' AND fold_contains(c.body, ?4))";
            if (hasFrom) condition = join(condition, positionSql(older, 5));
            best = firstMatching(condition, [&](Statement &q) {
                // Here the folded needle is bound, whereas the index above gets the text as typed.
                q.bind(4, needle);
                if (hasFrom) bindKey(q, 5, key);
            });
        }
    }
    // The entries that are not stored compete with the database's answer, as a nearer match may be
    // among them. When nothing was read from the database, this loop over mHistory is the whole
    // search.
    for (const auto &event : stored ? ChatEngine::unstored(*this, 0) : mHistory)
        if (event.get() != from.get() && inRange(*event) && matches(*event) && better(event)) best = event;
    return best;
}

std::list<std::shared_ptr<Content>> ChatRoom::getDocumentContents() const {
    std::list<std::shared_ptr<Content>> out;
    // The rows are read for their effect on mHistory: the returned list is dropped, and the loop
    // below finds the loaded entries there along with the unstored ones. The SQL selects messages
    // with a file of whatever type; the exact choice is made in the loop.
    if (mEngine && mEngine->historyStored(*this) && !mHistoryLoaded)
        mEngine->readRows(*this,
                          "event_type = 5 AND id IN (SELECT message_row FROM chat_content WHERE file_path != '' OR "
                          "file_transfer = 1)",
                          {}, false, -1);
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage())
            for (const auto &content : message->getContents())
                if (isFileContent(*content) && isDocument(*content)) out.push_back(content);
    return out;
}

std::list<std::shared_ptr<Content>> ChatRoom::getMediaContents() const {
    std::list<std::shared_ptr<Content>> out;
    // Loads the same rows as getDocumentContents() and differs only in the test applied to each
    // content.
    if (mEngine && mEngine->historyStored(*this) && !mHistoryLoaded)
        mEngine->readRows(*this,
                          "event_type = 5 AND id IN (SELECT message_row FROM chat_content WHERE file_path != '' OR "
                          "file_transfer = 1)",
                          {}, false, -1);
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage())
            for (const auto &content : message->getContents())
                if (isFileContent(*content) && isMedia(*content)) out.push_back(content);
    return out;
}

int ChatRoom::getUnreadMessagesCount() const {
    // Stored messages are counted in the database (where their read marks are kept), the others here.
    const bool stored = mEngine && mEngine->historyStored(*this) && !mHistoryLoaded;
    // With a stored history the loop must skip messages that have a row, even those in memory, or
    // they would be counted twice. Without one, the loop counts all unread incoming messages
    // itself.
    int count = stored ? mEngine->storedHistorySize(*this, 0, true) : 0;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage();
            message && !message->isOutgoing() && !message->isRead() && !(stored && message->getStorageId() != 0))
            ++count;
    return count;
}

} // namespace talvio
