// The benchmark of the chat history (run by hand, not a test): a core whose database holds one room of 100,000
// messages and 1,000 rooms of 20 messages each (half of them group rooms of a conference server, with five members and
// participant notices), read after a start as the conversation pages read them. Prints the time of the first page of
// the large room (with its size, unread count and last message), of text searches over it, and of listing the 1,000
// rooms with their unread counts, last messages and, for group rooms, subject and members.
//   talvio_chat_bench [--messages N] [--rooms N] [--groups N] [--runs N]
#include "talvio/talvio.hh"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace talvio;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    sqlite3_free(error);
    return false;
}

// Rows written straight into the core's tables (the core made them at its first start): a room per peer, messages
// two a second, one in 500 of the large room's messages holding the word "needle", the last five of each room
// unread.
bool fill(const std::string &path, int messages, int rooms, int groups) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    bool ok = exec(db, "BEGIN");
    sqlite3_stmt *room = nullptr, *message = nullptr, *content = nullptr, *member = nullptr, *notice = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_room(local_address, peer_address, subject, creation_time, last_update_time, "
                       "backend, is_group) VALUES ('sip:bench@127.0.0.1', ?1, ?3, 1700000000, ?2, ?4, ?4 = 2)",
                       -1, &room, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_room_participant(room_id, address, admin, creation_time) "
                       "VALUES (?1, ?2, ?3, 1700000000)",
                       -1, &member, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, event_type, "
                       "participant) VALUES (?1, '', 0, 0, ?2, 1, 6, ?3)",
                       -1, &notice, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read) "
                       "VALUES (?1, ?2, ?3, 2, ?4, ?5)",
                       -1, &message, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body) "
                       "VALUES (?1, 0, 'text', 'plain', 'charset=UTF-8', CAST(?2 AS BLOB))",
                       -1, &content, nullptr);
    // A group room's address is a port of 127.0.0.1 where nobody listens: its subscription fails at once.
    auto addRoom = [&](const std::string &peer, int count, bool group = false) {
        sqlite3_reset(room);
        sqlite3_bind_text(room, 1, peer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(room, 2, 1700000000 + count / 2);
        const std::string subject = group ? "Group " + peer : std::string();
        sqlite3_bind_text(room, 3, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(room, 4, group ? 2 : 1);
        if (sqlite3_step(room) != SQLITE_DONE) return false;
        const sqlite3_int64 roomId = sqlite3_last_insert_rowid(db);
        for (int m = 0; group && m < 5; ++m) {
            const std::string address = "sip:member" + std::to_string(m) + "@example.org";
            sqlite3_reset(member);
            sqlite3_bind_int64(member, 1, roomId);
            sqlite3_bind_text(member, 2, address.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(member, 3, m == 0);
            if (sqlite3_step(member) != SQLITE_DONE) return false;
            sqlite3_reset(notice);
            sqlite3_bind_int64(notice, 1, roomId);
            sqlite3_bind_int64(notice, 2, 1700000000 + m);
            sqlite3_bind_text(notice, 3, address.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(notice) != SQLITE_DONE) return false;
        }
        for (int i = 0; i < count; ++i) {
            const std::string id = peer + "-" + std::to_string(i);
            const std::string text =
                    (i % 500 == 250 ? "a needle in the hay, number " : "some words of message ") + std::to_string(i);
            sqlite3_reset(message);
            sqlite3_bind_int64(message, 1, roomId);
            sqlite3_bind_text(message, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(message, 3, i < count - 5 ? i % 2 : 0); // the last five come in, unread
            sqlite3_bind_int64(message, 4, 1700000000 + i / 2);
            sqlite3_bind_int(message, 5, i < count - 5 ? 1 : 0);
            if (sqlite3_step(message) != SQLITE_DONE) return false;
            sqlite3_reset(content);
            sqlite3_bind_int64(content, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_text(content, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(content) != SQLITE_DONE) return false;
        }
        return true;
    };
    ok = ok && addRoom("sip:large@example.org", messages);
    for (int r = 0; ok && r < rooms; ++r)
        ok = r < groups ? addRoom("sip:conference" + std::to_string(r) + "@127.0.0.1:9", 20, true)
                        : addRoom("sip:peer" + std::to_string(r) + "@example.org", 20);
    sqlite3_finalize(room);
    sqlite3_finalize(member);
    sqlite3_finalize(notice);
    sqlite3_finalize(message);
    sqlite3_finalize(content);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

std::shared_ptr<Core> startCore(const std::string &rc) {
    auto core = Factory::get()->createCore(rc, "", nullptr);
    if (!core || core->start() != 0) return nullptr;
    return core;
}

void report(const char *what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %8.2f ms   min %8.2f ms   max %8.2f ms\n", what, times[times.size() / 2], times.front(),
                times.back());
}

} // namespace

int main(int argc, char **argv) {
    int messages = 100000, rooms = 1000, groups = -1, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--messages")) messages = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--rooms")) rooms = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--groups")) groups = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    LoggingService::get()->setLogLevelMask(static_cast<unsigned>(LogLevel::Error) |
                                           static_cast<unsigned>(LogLevel::Fatal));
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("talvio-chat-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Factory::get()->setDataDir((folder / "data").string());
    const std::string rc = (folder / "rc").string(), database = (folder / "chat.db").string();
    std::ofstream(rc) << "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=" << database
                      << "\n";
    // The first start makes the tables; the rows are written while the core is stopped.
    if (auto core = startCore(rc)) core->stop();
    if (groups < 0 || groups > rooms) groups = rooms / 2;
    const auto filling = Clock::now();
    if (!fill(database, messages, rooms, groups)) {
        std::fprintf(stderr, "the database could not be filled\n");
        return 1;
    }
    std::printf("%d messages in one room and %d rooms of 20 (%d of them group rooms) written in %.0f ms\n", messages,
                rooms, groups, msSince(filling));

    std::vector<double> firstPage, nextPage, searchHit, searchOld, searchNone, listing;
    for (int run = 0; run < runs; ++run) {
        auto core = startCore(rc);
        if (!core) return 1;
        std::shared_ptr<ChatRoom> large;
        for (const auto &room : core->getChatRooms())
            if (room->getPeerAddress()->getUsername() == "large") large = room;
        if (!large) return 1;
        // What the conversation opens with: its size, its unread count, its last message, its first page.
        auto start = Clock::now();
        const int size = large->getHistoryEventsSize();
        const int unread = large->getUnreadMessagesCount();
        const auto last = large->getLastMessageInHistory();
        const auto page = large->getHistoryRangeEvents(0, 20);
        firstPage.push_back(msSince(start));
        if (size != messages || unread != 5 || !last || page.size() != 20) {
            std::fprintf(stderr, "unexpected history: %d messages, %d unread, %zu in the page\n", size, unread,
                         page.size());
            return 1;
        }
        start = Clock::now();
        (void)large->getHistoryRangeEvents(20, 40);
        nextPage.push_back(msSince(start));
        start = Clock::now();
        const auto hit = large->searchChatMessageByText("NEEDLE", nullptr, ChatRoom::SearchDirection::Up);
        searchHit.push_back(msSince(start));
        start = Clock::now();
        (void)large->searchChatMessageByText("number 250", nullptr, ChatRoom::SearchDirection::Up);
        searchOld.push_back(msSince(start));
        start = Clock::now();
        const auto none = large->searchChatMessageByText("not in any message", nullptr, ChatRoom::SearchDirection::Up);
        searchNone.push_back(msSince(start));
        if (!hit || none) return 1;
        // The conversation list: every room with its unread count and last message.
        start = Clock::now();
        int totalUnread = 0, withLast = 0, groupRooms = 0, members = 0;
        for (const auto &room : core->getChatRooms()) {
            totalUnread += room->getUnreadMessagesCount();
            if (room->getLastMessageInHistory()) ++withLast;
            if (room->hasCapability(static_cast<int>(ChatRoom::Capabilities::Conference))) {
                ++groupRooms;
                members += static_cast<int>(room->getParticipants().size());
                if (room->getSubject().empty() || room->getMe()->isAdmin()) return 1;
            }
        }
        listing.push_back(msSince(start));
        if (totalUnread != 5 * (rooms + 1) || withLast != rooms + 1 || groupRooms != groups || members != 5 * groups)
            return 1;
        core->stop();
    }
    std::printf("%d runs, each on a core just started:\n", runs);
    report("first page (size, unread, last message, 20 rows)", firstPage);
    report("next page of 20", nextPage);
    report("search, the newest match", searchHit);
    report("search, a match near the oldest message", searchOld);
    report("search, no match", searchNone);
    char what[64];
    std::snprintf(what, sizeof what, "%d rooms (%d groups) with unread count and last message", rooms + 1, groups);
    report(what, listing);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
