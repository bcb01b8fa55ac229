#pragma once
// Rooms of many messages written straight into a core's database (made by the core at its first start), as the
// history tests and the benchmark need them: one room of count messages with the peer, two messages a second,
// incoming and outgoing in turn, one in 500 holding the word "needle" and its number; and, before each message whose
// number noticesBefore names (once per time it names it), a notice of the room that the history does not show (a
// device added: no row of a one-to-one conversation).

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace chattest {

inline bool fillRoom(const std::string &databasePath, const std::string &local, const std::string &peer, int count,
                     const std::vector<int> &noticesBefore = {}) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(databasePath.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *room = nullptr, *message = nullptr, *content = nullptr, *notice = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_room(local_address, peer_address, subject, creation_time, last_update_time) "
                       "VALUES (?1, ?2, '', 1700000000, ?3)",
                       -1, &room, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read) "
                       "VALUES (?1, ?2, ?3, 2, ?4, 1)",
                       -1, &message, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body) "
                       "VALUES (?1, 0, 'text', 'plain', 'charset=UTF-8', CAST(?2 AS BLOB))",
                       -1, &content, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, event_type) "
                       "VALUES (?1, '', 0, 0, ?2, 1, 10)",
                       -1, &notice, nullptr);
    sqlite3_bind_text(room, 1, local.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(room, 2, peer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(room, 3, 1700000000 + count / 2);
    ok = ok && sqlite3_step(room) == SQLITE_DONE;
    const sqlite3_int64 roomId = sqlite3_last_insert_rowid(db);
    for (int i = 0; ok && i < count; ++i) {
        for (auto n = std::count(noticesBefore.begin(), noticesBefore.end(), i); ok && n > 0; --n) {
            sqlite3_reset(notice);
            sqlite3_bind_int64(notice, 1, roomId);
            sqlite3_bind_int64(notice, 2, 1700000000 + i / 2);
            ok = sqlite3_step(notice) == SQLITE_DONE;
        }
        if (!ok) break;
        const std::string id = "filled-" + std::to_string(i);
        const std::string text =
                (i % 500 == 250 ? "a needle in the hay, number " : "some words of message ") + std::to_string(i);
        sqlite3_reset(message);
        sqlite3_bind_int64(message, 1, roomId);
        sqlite3_bind_text(message, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(message, 3, i % 2);
        sqlite3_bind_int64(message, 4, 1700000000 + i / 2);
        ok = sqlite3_step(message) == SQLITE_DONE;
        sqlite3_reset(content);
        sqlite3_bind_int64(content, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_text(content, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(content) == SQLITE_DONE;
    }
    sqlite3_finalize(room);
    sqlite3_finalize(message);
    sqlite3_finalize(content);
    sqlite3_finalize(notice);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace chattest
