#include "platform/db/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <vector>

namespace tribolan {
namespace {

// A short wait is enough: the game is the file's only user; a longer one would only
// freeze a frame when something else holds the file.
constexpr int kBusyTimeoutMs = 200;

bool isDateType(const char* declType) {
    if (!declType) return false;
    std::string t(declType);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return t == "DATE" || t == "DATETIME";
}

// An existing, non-empty file must start with SQLite's header. Checking it ourselves
// means the engine never gets a foreign file in its hands (it could otherwise try to
// roll a stray journal back into it).
bool looksLikeDatabase(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return true;
    static const char kHeader[16] = "SQLite format 3"; // 15 letters and the NUL
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file cannot be read";
        return false;
    }
    in.read(head, sizeof head);
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
        std::memcmp(head, kHeader, sizeof head) != 0) {
        error = "file is not a database";
        return false;
    }
    return true;
}

} // namespace

SqliteDatabase::SqliteDatabase(std::size_t cacheCapacity)
    : capacity_(std::max<std::size_t>(cacheCapacity, 1)) {}

SqliteDatabase::~SqliteDatabase() {
    close();
}

bool SqliteDatabase::open(const std::string& path, bool create, std::string& error) {
    close();
    if (!looksLikeDatabase(path, error)) return false;

    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // SQLite reads the file lazily; this read makes a damaged file fail here, at open.
    std::string probeError;
    if (!executeOnce("SELECT count(*) FROM sqlite_master", probeError) ||
        !executeOnce("PRAGMA synchronous = FULL", probeError)) {
        error = probeError;
        close();
        return false;
    }
    // Write-ahead logging: a commit appends to the log instead of rewriting pages, so a
    // batch costs one short flush (still durable with synchronous FULL). Where the file
    // system cannot share memory for it, the default journal stays.
    std::string walError;
    executeOnce("PRAGMA journal_mode = WAL", walError);
    // A file (or folder) that can be read but not written would let the game start and
    // then fail every statement that stores something: refused here instead. Rewriting
    // the header's user version with its own value is a real write, cheap and harmless.
    if (sqlite3_db_readonly(db_, "main") == 1 || !writeProbe(probeError)) {
        error = "the database cannot be written" +
                (probeError.empty() ? std::string() : ": " + probeError);
        close();
        return false;
    }
    // Closing would copy the whole log back into the file in one go (tens of ms after a
    // large download, inside a frame); the log is kept instead and read at the next open,
    // while the engine's own checkpoints move it over in small steps as it grows.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The engine's own checkpoints would run inside a commit, on the frame: the hook
    // takes their place and tells the owner, who moves the log back on a worker.
    sqlite3_wal_hook(db_, &SqliteDatabase::onWalCommit, this);
    return true;
}

bool SqliteDatabase::reopen(const std::string& path, std::string& error) {
    SqliteDatabase fresh(capacity_);
    if (!fresh.open(path, false, error)) return false;
    close();
    std::swap(db_, fresh.db_);
    // The commit hook of the new connection names this object, not the one it was made in.
    sqlite3_wal_hook(db_, &SqliteDatabase::onWalCommit, this);
    return true;
}

int SqliteDatabase::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* me = static_cast<SqliteDatabase*>(self);
    if (me->commitListener_) me->commitListener_(pages);
    return 0; // SQLITE_OK
}

void SqliteDatabase::setCommitListener(std::function<void(int walPages)> listener) {
    commitListener_ = std::move(listener);
}

void SqliteDatabase::closeAndCheckpoint() {
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    close();
}

bool SqliteDatabase::writeProbe(std::string& error) {
    sqlite3_stmt* read = prepare("PRAGMA user_version", 0, error);
    if (!read) return false;
    int version = 0;
    if (sqlite3_step(read) == SQLITE_ROW) version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    return executeOnce("PRAGMA user_version = " + std::to_string(version), error);
}

void SqliteDatabase::close() {
    for (auto& [sql, cached] : cache_)
        sqlite3_finalize(cached.stmt);
    cache_.clear();
    lru_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteDatabase::lastFailureWasBusy() const {
    if (!db_) return false;
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

std::string SqliteDatabase::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "database is not open";
}

sqlite3_stmt* SqliteDatabase::prepare(const std::string& sql, unsigned flags, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc =
        sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1), flags, &stmt, &tail);
    if (rc != SQLITE_OK) {
        error = lastError();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // What follows the first statement may only be blanks, semicolons or comments:
    // running half of a text silently would be worse than refusing it.
    while (tail && *tail && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';'))
        ++tail;
    if (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        rc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
        const bool another = rc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (another) {
            error = "only one statement may be run at a time";
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    if (!stmt) error.clear(); // a text of comments only: nothing to run
    return stmt;
}

sqlite3_stmt* SqliteDatabase::prepareCached(const std::string& sql, std::string& error) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lruPos);
        return it->second.stmt;
    }
    sqlite3_stmt* stmt = prepare(sql, SQLITE_PREPARE_PERSISTENT, error);
    if (!stmt) return nullptr;
    if (cache_.size() >= capacity_) {
        auto victim = cache_.find(lru_.back());
        sqlite3_finalize(victim->second.stmt);
        cache_.erase(victim);
        lru_.pop_back();
    }
    lru_.push_front(sql);
    cache_.emplace(sql, CachedStatement{stmt, lru_.begin()});
    return stmt;
}

bool SqliteDatabase::runPrepared(sqlite3_stmt* stmt, const Statement& statement, DbResult& out,
                                 std::string& error) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(statement.params.size())) {
        error = "the statement takes " + std::to_string(expected) + " values, " +
                std::to_string(statement.params.size()) + " were given";
        return false;
    }

    // The Statement outlives this call, so texts are bound without a copy
    // (SQLITE_STATIC) and the bindings are cleared before returning.
    int rc = SQLITE_OK;
    for (int i = 0; i < expected && rc == SQLITE_OK; ++i) {
        const DbValue& v = statement.params[static_cast<std::size_t>(i)];
        const int index = i + 1;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    rc = sqlite3_bind_null(stmt, index);
                else if constexpr (std::is_same_v<T, int64_t>)
                    rc = sqlite3_bind_int64(stmt, index, x);
                else if constexpr (std::is_same_v<T, double>)
                    rc = sqlite3_bind_double(stmt, index, x);
                else if constexpr (std::is_same_v<T, std::string>)
                    rc = sqlite3_bind_text(stmt, index, x.data(), static_cast<int>(x.size()),
                                           SQLITE_STATIC);
                else
                    rc = sqlite3_bind_text(stmt, index, x.toIsoString().c_str(), -1,
                                           SQLITE_TRANSIENT);
            },
            v);
    }
    if (rc != SQLITE_OK) {
        error = lastError();
        sqlite3_clear_bindings(stmt);
        return false;
    }

    std::vector<DbRow> rows;
    const int columns = sqlite3_column_count(stmt);
    std::vector<std::string> names;
    std::vector<bool> dateColumn;
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        names.emplace_back(name ? name : "");
        dateColumn.push_back(isDateType(sqlite3_column_decltype(stmt, c)));
    }

    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::map<std::string, DbValue> values;
        for (int c = 0; c < columns; ++c) {
            DbValue value;
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                value = static_cast<int64_t>(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                std::string text(bytes ? bytes : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                if (dateColumn[static_cast<std::size_t>(c)]) {
                    if (auto date = DateTime::parse(text)) {
                        value = *date;
                        break;
                    }
                }
                value = std::move(text);
                break;
            }
            default:
                break; // NULL
            }
            values.emplace(names[static_cast<std::size_t>(c)], std::move(value));
        }
        rows.emplace_back(std::move(values));
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = lastError();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!ok) return false;
    if (rows.empty())
        out = std::nullopt;
    else
        out = std::move(rows);
    return true;
}

bool SqliteDatabase::execute(const Statement& statement, DbResult& out, std::string& error) {
    out = std::nullopt;
    if (!db_) {
        error = "database is not open";
        return false;
    }
    error.clear();
    sqlite3_stmt* stmt = prepareCached(statement.text, error);
    if (!stmt) return error.empty(); // comments only: nothing ran, nothing failed
    return runPrepared(stmt, statement, out, error);
}

bool SqliteDatabase::executeOnce(const std::string& sql, std::string& error) {
    if (!db_) {
        error = "database is not open";
        return false;
    }
    error.clear();
    sqlite3_stmt* stmt = prepare(sql, 0, error);
    if (!stmt) return error.empty();
    DbResult ignored;
    const bool ok = runPrepared(stmt, Statement(sql), ignored, error);
    sqlite3_finalize(stmt);
    return ok;
}

bool SqliteDatabase::beginTransaction(std::string& error) {
    return executeOnce("BEGIN", error);
}

bool SqliteDatabase::commit(std::string& error) {
    return executeOnce("COMMIT", error);
}

bool SqliteDatabase::rollback(std::string& error) {
    return executeOnce("ROLLBACK", error);
}

bool SqliteDatabase::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

} // namespace tribolan
