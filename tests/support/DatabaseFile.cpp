/*
 * Runs one statement on a database file over a connection opened just for that call and returns
 * the first column of the first row as text. The query functions share queryWith() and differ in
 * the open flags or in the file they pass to it.
 */
#include "support/DatabaseFile.h"

#include <sqlite3.h>

namespace tribolan::testing {

namespace fs = std::filesystem;

namespace {

std::string queryWith(const fs::path& file, const std::string& sql, int flags) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
    } else {
        // SQLite normally gives a handle even when opening fails; it carries the message and still
        // has to be closed.
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return result;
}

} // namespace

std::string queryFile(const fs::path& file, const std::string& sql) {
    return queryWith(file, sql, SQLITE_OPEN_READWRITE);
}

std::string peekFile(const fs::path& file, const std::string& sql) {
    return queryWith(file, sql, SQLITE_OPEN_READONLY);
}

std::string queryFileAlone(const fs::path& file, const std::string& sql) {
    const fs::path copy = file.parent_path() / (file.filename().string() + ".alone");
    std::error_code ec;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy: " + ec.message();
    std::string result = queryFile(copy, sql);
    // Opening the copy may create log files of its own. Removing a file that is not there is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(copy.string() + suffix, ec);
    return result;
}

bool noLogBeside(const fs::path& file) {
    const fs::path log = file.string() + "-wal";
    std::error_code ec;
    return !fs::exists(log, ec) || fs::file_size(log, ec) == 0;
}

} // namespace tribolan::testing
