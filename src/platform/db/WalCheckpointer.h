#pragma once
// WalCheckpointer: moves the write-ahead log of a database file back into the file on a
// worker thread with a connection of its own, so that no frame pays for it. The game's
// connection asks after its commits (request()); the worker runs passive checkpoints,
// which copy what no reader still needs and never wait for the game's connection, at
// most one every kMinIntervalMs. The worker touches nothing but the file. stop() lets a
// checkpoint in progress finish, closes the worker's connection and joins the thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tribolan {

class WalCheckpointer {
public:
    static constexpr int kMinIntervalMs = 250;

    explicit WalCheckpointer(std::string path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Asks for a checkpoint soon; returns at once. Safe from any thread.
    void request();
    /// Ends the worker (a checkpoint under way is finished first); safe to call twice.
    void stop();
    /// Test support: waits until every request made so far has been served.
    bool waitIdle(std::chrono::milliseconds limit);

private:
    void run();

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool requested_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tribolan
