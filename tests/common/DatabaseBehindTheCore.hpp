#pragma once
// Changes a SIP core's database as another program would, behind the core's back: a test tells by it what the core
// reads from the database from what it keeps in memory.

#include <QString>

#include <sqlite3.h>

namespace coretest {

// Runs the statement on the database file: the number of rows it changed, or -1 when it could not run.
inline int changeDatabaseBehindTheCore(const QString &path, const char *sql) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    const int changes = sqlite3_changes(db);
    sqlite3_close(db);
    return rc == SQLITE_OK ? changes : -1;
}

} // namespace coretest
