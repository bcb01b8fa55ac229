#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace talvio {

/// The core's SQLite database: opened with every table of the library created or brought up to date, closed on
/// destruction. Converts to the raw handle for statements.
class Database {
public:
    Database() = default;
    ~Database() { close(); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens (creating it when needed) the file and applies the schema; false with error() set on failure.
    bool open(const std::string &path);
    void close();
    operator sqlite3 *() const { return mDb; }
    /// Runs statements without parameters; false (and logged under what) on failure.
    bool exec(const char *sql, const char *what);
    int64_t lastInsertId() const;
    /// Rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    const std::string &error() const { return mError; }
    /// Whether the text search index of the chat history (table chat_search, kept in step by triggers) is there.
    bool hasTextIndex() const { return mDb && mTextIndex; }

private:
    bool migrate();
    void openTextIndex();
    sqlite3 *mDb = nullptr;
    bool mTextIndex = false;
    std::string mError;
};

/// A prepared statement, finalized on scope exit. Values are always bound, never written into the SQL text.
class Statement {
public:
    /// what: the subject logged with an error ("Chat storage", "Call log" ...).
    Statement(sqlite3 *db, const char *sql, const char *what = "Database");
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    explicit operator bool() const { return mStmt != nullptr; }

    Statement &bind(int i, const std::string &text);
    Statement &bind(int i, const char *text);
    Statement &bind(int i, long long value);
    Statement &bind(int i, long value) { return bind(i, static_cast<long long>(value)); }
    Statement &bind(int i, int value) { return bind(i, static_cast<long long>(value)); }
    Statement &bind(int i, double value);
    Statement &bindBlob(int i, const std::string &bytes);
    /// Runs a statement that returns no row; false (and logged) on failure.
    bool exec();
    /// Steps to the next row; false at the end or on failure.
    bool row();
    int64_t integer(int i) const;
    double real(int i) const;
    std::string text(int i) const;

private:
    sqlite3 *mDb;
    sqlite3_stmt *mStmt = nullptr;
    std::string mWhat;
};

} // namespace talvio
