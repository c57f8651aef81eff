#pragma once
// SqliteDatabase: the one wrapper of the SQLite C API; no other code calls sqlite3
// directly. It holds one connection, opened in synchronous (blocking) mode with
// synchronous=FULL, so every statement has completed, and is on disk, when execute()
// returns. Values are always bound, never pasted into the text. Results are rows of
// column name -> value; columns declared DATE or DATETIME read back as DateTime.
//
// Prepared statements are kept in a small LRU cache keyed by their SQL text, so the
// thousands of identical builder statements of a question download are prepared once
// and only reset and re-bound afterwards. close() finalizes them all.

#include "platform/db/DbRow.h"
#include "platform/db/Statement.h"

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tribolan {

class SqliteDatabase {
public:
    /// Statements kept prepared at most; the least recently used is finalized first.
    static constexpr std::size_t kDefaultCacheCapacity = 128;

    explicit SqliteDatabase(std::size_t cacheCapacity = kDefaultCacheCapacity);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Opens the file (closing any open one), creating it when absent only if `create`.
    /// A probe read right after opening catches a file that is not a database, which
    /// SQLite would otherwise report only at the first statement; such a file is closed
    /// again untouched. A file that can be read but not written (read-only file or
    /// folder) is refused the same way. On failure returns false with a message in `error`.
    bool open(const std::string& path, bool create, std::string& error);
    /// Opens the file again on a new connection and only then closes the old one, so the
    /// file is never without a connection: when the new one cannot be opened, the old one
    /// stays as it was and false is returned with a message in `error`.
    bool reopen(const std::string& path, std::string& error);
    /// Finalizes every cached statement and closes the connection; safe when closed.
    /// The write-ahead log is left for the next open (no frame pays to copy it back).
    void close();
    /// The same, but the log is copied back into the file and removed when this is the
    /// file's last connection: the end of the program, when the file must stand alone.
    void closeAndCheckpoint();
    /// Called after each commit with the pages the log holds (on the committing thread).
    void setCommitListener(std::function<void(int walPages)> listener);
    bool isOpen() const { return db_ != nullptr; }

    /// Runs one statement to completion with its values bound. On success fills `out`
    /// with the rows (std::nullopt when there is none) and returns true; on failure
    /// returns false with the engine's message in `error` and leaves `out` empty.
    /// A DATE or DATETIME column whose text is not a date keeps its text.
    bool execute(const Statement& statement, DbResult& out, std::string& error);
    /// Runs a text without values and without caching (patch files, transactions).
    bool executeOnce(const std::string& sql, std::string& error);

    bool beginTransaction(std::string& error);
    bool commit(std::string& error);
    bool rollback(std::string& error);
    bool inTransaction() const;

    /// Statements now prepared in the cache (for tests and benchmarks).
    std::size_t cachedStatements() const { return cache_.size(); }

    /// True when the last failure was the file being locked by another connection (a
    /// passing condition, unlike a statement that can never succeed).
    bool lastFailureWasBusy() const;

private:
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        std::list<std::string>::iterator lruPos;
    };

    sqlite3_stmt* prepareCached(const std::string& sql, std::string& error);
    /// Prepares the first statement of sql; fails when more than one statement follows.
    sqlite3_stmt* prepare(const std::string& sql, unsigned flags, std::string& error);
    /// Binds, steps to the end and collects the rows; leaves the statement reset.
    bool runPrepared(sqlite3_stmt* stmt, const Statement& statement, DbResult& out,
                     std::string& error);
    std::string lastError() const;
    /// Writes the file's header once (its own user version again): false when it cannot.
    bool writeProbe(std::string& error);

    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* db_ = nullptr;
    std::function<void(int)> commitListener_;
    std::size_t capacity_;
    std::unordered_map<std::string, CachedStatement> cache_;
    std::list<std::string> lru_; ///< most recently used first
};

} // namespace tribolan
