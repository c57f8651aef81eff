#include "platform/db/WalCheckpointer.h"

#include <sqlite3.h>

namespace tribolan {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    stop();
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool WalCheckpointer::waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return stopping_ || (!requested_ && !busy_); });
}

void WalCheckpointer::run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) break;
        requested_ = false;
        busy_ = true;
        lock.unlock();
        // The connection is made at the first request, when the file surely exists.
        // A first read makes it see the file's log (a fresh connection knows of none).
        if (!db &&
            (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
             sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
                 SQLITE_OK)) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
        // Many commits in a row (a question merge) make one checkpoint per interval.
        wake_.wait_for(lock, std::chrono::milliseconds(kMinIntervalMs),
                       [this] { return stopping_; });
    }
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    if (db) sqlite3_close_v2(db);
}

} // namespace tribolan
