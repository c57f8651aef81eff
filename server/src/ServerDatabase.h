#pragma once
// ServerDatabase: the server's own SQLite file and its schema.
//
// Requests are served on several threads; every unit of work holds lock() for its duration,
// so statements and transactions never interleave. The lock is recursive: a store's method
// may be called inside a transaction that already holds it.
//
// Tables: CATEGORY, SETTINGS, ACCOUNT, QUESTION_ROOT, QUESTION_STEP, REFERENCE_LIB (seeded
// from the content), GAME_MATCH, MATCH_ROOT, MATCH_STEP (the players' matches and answers;
// each answered case keeps whether it was won, its points and when it was answered).
// An older file is brought up to date when opened (PRAGMA user_version).
// Dates are stored in ServerDate's stored form, so text comparison is time comparison.

#include "SqlStatement.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace tribolan::server {

class ServerDatabase {
public:
    /// Opens (creating if needed) the file and brings its schema up to date.
    explicit ServerDatabase(const std::filesystem::path& file);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    /// Held by every unit of work.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

    /// Runs statements that return nothing (no bound values).
    void execute(std::string_view sql);
    /// Prepares one statement. Call with lock() held.
    SqlStatement prepare(std::string_view sql);
    long long lastInsertId() const;

    /// A transaction: holds the lock, commits on commit(), rolls back if left uncommitted.
    class Transaction {
    public:
        explicit Transaction(ServerDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        ServerDatabase& db_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool done_ = false;
    };

private:
    void createSchema();
    bool hasColumn(const std::string& table, const std::string& column);

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

} // namespace tribolan::server
