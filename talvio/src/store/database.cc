// The core's database: one connection, one statement wrapper, and every table of the library in one schema.
#include "store/database.hh"
#include "base/text.hh"
#include "talvio/logging.hh"

#include <sqlite3.h>

namespace talvio {

namespace {

// Every table of the library. Each statement is idempotent: applied at every open.
const char *Schema = R"(
CREATE TABLE IF NOT EXISTS db_module_version(name TEXT PRIMARY KEY, version INTEGER);
INSERT OR IGNORE INTO db_module_version(name, version) VALUES ('core', 1);
CREATE TABLE IF NOT EXISTS call_logs(
    id INTEGER PRIMARY KEY AUTOINCREMENT, call_id TEXT, direction INTEGER, status INTEGER, from_addr TEXT,
    to_addr TEXT, start_date INTEGER, duration INTEGER, quality REAL, error_info TEXT,
    was_conference INTEGER NOT NULL DEFAULT 0, end_date INTEGER NOT NULL DEFAULT 0,
    ongoing INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS friend_lists(
    id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, uri TEXT, type INTEGER, subscriptions INTEGER);
CREATE TABLE IF NOT EXISTS friends(
    id INTEGER PRIMARY KEY AUTOINCREMENT, list_id INTEGER NOT NULL, vcard TEXT NOT NULL, ref_key TEXT,
    starred INTEGER);
CREATE INDEX IF NOT EXISTS friends_list ON friends(list_id);
CREATE TABLE IF NOT EXISTS carddav_cards(
    list_id INTEGER NOT NULL, friend_id INTEGER NOT NULL, href TEXT NOT NULL, etag TEXT, dirty INTEGER);
CREATE INDEX IF NOT EXISTS carddav_cards_friend ON carddav_cards(list_id, friend_id);
CREATE TABLE IF NOT EXISTS chat_room(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    local_address TEXT NOT NULL,
    peer_address TEXT NOT NULL,
    subject TEXT NOT NULL DEFAULT '',
    creation_time INTEGER NOT NULL,
    last_update_time INTEGER NOT NULL,
    UNIQUE(local_address, peer_address));
CREATE TABLE IF NOT EXISTS chat_message(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    room_id INTEGER NOT NULL REFERENCES chat_room(id) ON DELETE CASCADE,
    message_id TEXT NOT NULL,
    outgoing INTEGER NOT NULL,
    state INTEGER NOT NULL,
    time INTEGER NOT NULL,
    is_read INTEGER NOT NULL,
    appdata TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS chat_message_room ON chat_message(room_id, time);
CREATE TABLE IF NOT EXISTS chat_content(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    message_row INTEGER NOT NULL REFERENCES chat_message(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    type TEXT NOT NULL,
    subtype TEXT NOT NULL,
    parameters TEXT NOT NULL DEFAULT '',
    body BLOB,
    name TEXT NOT NULL DEFAULT '',
    size INTEGER NOT NULL DEFAULT 0,
    file_path TEXT NOT NULL DEFAULT '',
    file_transfer INTEGER NOT NULL DEFAULT 0,
    file_duration INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS chat_content_message ON chat_content(message_row, position);
CREATE INDEX IF NOT EXISTS chat_message_unread ON chat_message(room_id) WHERE outgoing = 0 AND is_read = 0;
CREATE INDEX IF NOT EXISTS chat_message_id ON chat_message(message_id);
CREATE TABLE IF NOT EXISTS chat_imdn(
    message_row INTEGER NOT NULL REFERENCES chat_message(id) ON DELETE CASCADE,
    participant TEXT NOT NULL,
    state INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY(message_row, participant));
CREATE TABLE IF NOT EXISTS chat_room_participant(
    room_id INTEGER NOT NULL REFERENCES chat_room(id) ON DELETE CASCADE,
    address TEXT NOT NULL,
    admin INTEGER NOT NULL DEFAULT 0,
    creation_time INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(room_id, address));
CREATE TABLE IF NOT EXISTS conference_info(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uri TEXT NOT NULL,
    local_address TEXT NOT NULL,
    organizer TEXT NOT NULL DEFAULT '',
    subject TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    date_time INTEGER NOT NULL DEFAULT -1,
    duration INTEGER NOT NULL DEFAULT 0,
    state INTEGER NOT NULL DEFAULT 0,
    uid TEXT NOT NULL DEFAULT '',
    sequence INTEGER NOT NULL DEFAULT 0,
    security_level INTEGER NOT NULL DEFAULT 0,
    capabilities INTEGER NOT NULL DEFAULT 1,
    UNIQUE(uri, local_address));
CREATE INDEX IF NOT EXISTS conference_info_local ON conference_info(local_address, date_time);
CREATE TABLE IF NOT EXISTS conference_info_participant(
    info_id INTEGER NOT NULL REFERENCES conference_info(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    address TEXT NOT NULL,
    role INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS conference_info_participant_info ON conference_info_participant(info_id, position);
CREATE TABLE IF NOT EXISTS chat_reaction(
    message_row INTEGER NOT NULL REFERENCES chat_message(id) ON DELETE CASCADE,
    sender TEXT NOT NULL,
    body TEXT NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY(message_row, sender));
)";

// Indexes on columns that an earlier layout lacked: made once the columns are there.
const char *LaterIndexes = R"(
CREATE INDEX IF NOT EXISTS call_logs_ongoing ON call_logs(id) WHERE ongoing = 1;
CREATE INDEX IF NOT EXISTS chat_message_expiry ON chat_message(ephemeral_expire) WHERE ephemeral_expire > 0;
CREATE INDEX IF NOT EXISTS chat_content_nul ON chat_content(message_row) WHERE instr(CAST(body AS BLOB), X'00') > 0;
)";

// The text search index of the history: the trigrams of every plain-text content (rowid: the content's row), so that
// a search for any part of a text of three characters or more reads the index instead of every message. Triggers keep
// it in step with the contents, whatever removes or rewrites them: an edit or a retraction (the contents replaced), a
// deleted message, an expired ephemeral one or a deleted history or room (their contents go with them). The
// tokenizer ends a text at a NUL byte: the contents that hold one are found by chat_content_nul instead.
const char *TextIndex = R"(
CREATE VIRTUAL TABLE chat_search USING fts5(body, tokenize = 'trigram');
INSERT INTO chat_search(rowid, body)
    SELECT id, CAST(body AS TEXT) FROM chat_content WHERE lower(type) = 'text' AND lower(subtype) = 'plain';
)";
const char *TextIndexTriggers = R"(
CREATE TRIGGER IF NOT EXISTS chat_search_insert AFTER INSERT ON chat_content
    WHEN lower(new.type) = 'text' AND lower(new.subtype) = 'plain'
BEGIN
    INSERT INTO chat_search(rowid, body) VALUES (new.id, CAST(new.body AS TEXT));
END;
CREATE TRIGGER IF NOT EXISTS chat_search_delete AFTER DELETE ON chat_content
    WHEN lower(old.type) = 'text' AND lower(old.subtype) = 'plain'
BEGIN
    DELETE FROM chat_search WHERE rowid = old.id;
END;
CREATE TRIGGER IF NOT EXISTS chat_search_update AFTER UPDATE OF type, subtype, body ON chat_content
    WHEN old.type IS NOT new.type OR old.subtype IS NOT new.subtype OR old.body IS NOT new.body
BEGIN
    DELETE FROM chat_search WHERE rowid = old.id;
    INSERT INTO chat_search(rowid, body)
        SELECT new.id, CAST(new.body AS TEXT) WHERE lower(new.type) = 'text' AND lower(new.subtype) = 'plain';
END;
)";

struct AddedColumn {
    const char *table;
    const char *column;
    const char *definition;
};
const AddedColumn AddedColumns[] = {
        {"call_logs", "was_conference", "INTEGER NOT NULL DEFAULT 0"},
        // When the call ended (0: not known, a log of an earlier version), and whether its row was written while it
        // went on: 1 from its start until its end is written, 2 for a call whose end the program never wrote (the
        // process killed, a crash), found so at the next start; its end is then the last moment it was known going on.
        {"call_logs", "end_date", "INTEGER NOT NULL DEFAULT 0"},
        {"call_logs", "ongoing", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_room", "muted", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_room", "ephemeral", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_room", "ephemeral_lifetime", "INTEGER NOT NULL DEFAULT 86400"},
        {"chat_room", "ephemeral_not_read", "INTEGER NOT NULL DEFAULT 0"},
        // A history row is a message (event type 5) or a notice of the room (its event type, no contents).
        {"chat_message", "event_type", "INTEGER NOT NULL DEFAULT 5"},
        {"chat_message", "reply_to", "TEXT NOT NULL DEFAULT ''"},
        {"chat_message", "forward_info", "TEXT NOT NULL DEFAULT ''"},
        {"chat_message", "edited", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "retracted", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "ephemeral_lifetime", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "ephemeral_expire", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "display_pending", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_content", "file_url", "TEXT NOT NULL DEFAULT ''"},
        // Rooms of a conference server: backend 2, a group or not, left (state 6: Terminated), the version of the
        // last conference notification taken.
        {"chat_room", "backend", "INTEGER NOT NULL DEFAULT 1"},
        {"chat_room", "is_group", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_room", "state", "INTEGER NOT NULL DEFAULT 3"},
        {"chat_room", "me_admin", "INTEGER NOT NULL DEFAULT 0"},
        // A message of such a room: who sent it; a notice: the participant it is about, or the new subject.
        {"chat_message", "participant", "TEXT NOT NULL DEFAULT ''"},
        {"chat_message", "notice_text", "TEXT NOT NULL DEFAULT ''"},
        {"conference_info", "ccmp_uri", "TEXT NOT NULL DEFAULT ''"},
        {"conference_info", "time_zone", "TEXT NOT NULL DEFAULT ''"},
        {"chat_content", "file_until", "INTEGER NOT NULL DEFAULT 0"},
        // Why an outgoing message did not get there (ChatMessage::Failure), with the status and phrase of the answer.
        {"chat_message", "failure", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "failure_status", "INTEGER NOT NULL DEFAULT 0"},
        {"chat_message", "failure_phrase", "TEXT NOT NULL DEFAULT ''"},
};

// fold_contains(text, part): 1 when the text holds the part with letter case ignored (foldCase), byte for byte
// otherwise (NUL bytes included); NULL when either is NULL.
void foldContains(sqlite3_context *context, int, sqlite3_value **values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto bytes = [](sqlite3_value *value) {
        const auto *data = static_cast<const char *>(sqlite3_value_blob(value));
        return data ? std::string_view(data, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string_view();
    };
    const std::string text = foldCase(bytes(values[0])), part = foldCase(bytes(values[1]));
    sqlite3_result_int(context, text.find(part) != std::string::npos ? 1 : 0);
}

} // namespace

bool Database::open(const std::string &path) {
    close();
    mError.clear();
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        mError = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        close();
        return false;
    }
    sqlite3_busy_timeout(mDb, 2000);
    sqlite3_create_function_v2(mDb, "fold_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldContains,
                               nullptr, nullptr, nullptr);
    if (!migrate()) {
        close();
        return false;
    }
    return true;
}

bool Database::migrate() {
    if (!exec("PRAGMA foreign_keys = ON", "Database")) return false;
    // A write-ahead log: a stored row (a call log as a call ends, a chat message) costs the iterating thread one
    // append instead of a synchronous rewrite of the journal.
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", "Database");
    char *err = nullptr;
    if (sqlite3_exec(mDb, Schema, nullptr, nullptr, &err) != SQLITE_OK) {
        mError = std::string("cannot create the tables: ") + (err ? err : sqlite3_errmsg(mDb));
        sqlite3_free(err);
        return false;
    }
    // Columns added after a table was first made.
    for (const auto &[table, column, definition] : AddedColumns) {
        sqlite3_stmt *probe = nullptr;
        const std::string select = std::string("SELECT ") + column + " FROM " + table + " LIMIT 0";
        const bool present = sqlite3_prepare_v2(mDb, select.c_str(), -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (present) continue;
        const std::string alter = std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + definition;
        if (!exec(alter.c_str(), "Database")) {
            mError = std::string("cannot add the column ") + column + " to " + table;
            return false;
        }
    }
    if (sqlite3_exec(mDb, LaterIndexes, nullptr, nullptr, &err) != SQLITE_OK) {
        mError = std::string("cannot create the indexes: ") + (err ? err : sqlite3_errmsg(mDb));
        sqlite3_free(err);
        return false;
    }
    openTextIndex();
    return true;
}

void Database::openTextIndex() {
    mTextIndex = false;
    bool present = false;
    {
        Statement q(mDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'chat_search'", "Database");
        present = q.row();
    }
    // Built once, for the history that is already there, in one transaction with its triggers: a build that does
    // not end leaves no half index behind.
    if (!present) {
        exec("BEGIN", "Database");
        const bool built = exec(TextIndex, "Chat search index") && exec(TextIndexTriggers, "Chat search index");
        exec(built ? "COMMIT" : "ROLLBACK", "Database");
        if (!built) {
            log::error("Chat search index: not made; the history is searched without it");
            return;
        }
        Statement count(mDb, "SELECT COUNT(*) FROM chat_search", "Database");
        log::message("Chat search index made for " + std::to_string(count.row() ? count.integer(0) : 0) +
                     " texts of the history");
    } else if (!exec(TextIndexTriggers, "Chat search index")) {
        return;
    }
    mTextIndex = true;
}

void Database::close() {
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
}

bool Database::exec(const char *sql, const char *what) {
    if (!mDb) return false;
    char *err = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        log::error(std::string(what) + ": " + (err ? err : sqlite3_errmsg(mDb)));
        sqlite3_free(err);
        return false;
    }
    return true;
}

int64_t Database::lastInsertId() const { return mDb ? sqlite3_last_insert_rowid(mDb) : 0; }

int Database::changes() const { return mDb ? sqlite3_changes(mDb) : 0; }

Statement::Statement(sqlite3 *db, const char *sql, const char *what) : mDb(db), mWhat(what) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK) {
        log::error(mWhat + ": " + sqlite3_errmsg(db));
        mStmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(mStmt); }

Statement &Statement::bind(int i, const std::string &text) {
    sqlite3_bind_text(mStmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bind(int i, const char *text) { return bind(i, std::string(text ? text : "")); }

Statement &Statement::bind(int i, long long value) {
    sqlite3_bind_int64(mStmt, i, value);
    return *this;
}

Statement &Statement::bind(int i, double value) {
    sqlite3_bind_double(mStmt, i, value);
    return *this;
}

Statement &Statement::bindBlob(int i, const std::string &bytes) {
    sqlite3_bind_blob(mStmt, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::exec() {
    if (!mStmt) return false;
    const int rc = sqlite3_step(mStmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        log::error(mWhat + ": " + sqlite3_errmsg(mDb));
        return false;
    }
    return true;
}

bool Statement::row() { return mStmt && sqlite3_step(mStmt) == SQLITE_ROW; }
int64_t Statement::integer(int i) const { return sqlite3_column_int64(mStmt, i); }
double Statement::real(int i) const { return sqlite3_column_double(mStmt, i); }

std::string Statement::text(int i) const {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_blob(mStmt, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(mStmt, i))) : std::string();
}

} // namespace talvio
