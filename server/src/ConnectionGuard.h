#pragma once
// ConnectionGuard: keeps account of the connections the server's workers are serving, so that
// a slow or stuck client cannot hold a worker for long and stopping the server does not wait
// for kept-alive connections.
//
// A worker serves one connection at a time, so the connection is found through the worker's
// thread. Each connection is in one of two phases, each with its own time budget:
//  - waiting for a request head (idle keep-alive included): `headBudget`;
//  - reading the body and answering: `replyBudget`.
// `sweep()` shuts down every connection past its budget (the worker's read then fails and it
// moves on); a background thread calls it a few times a second. `closeAll()` shuts down every
// connection at once and every connection that arrives after it.
//
// While accepted connections wait for a worker, a kept-alive connection is closed after its
// reply, so idle keep-alive never starves them. The clock is a parameter so that tests can
// move time by hand.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tribolan::server {

class ConnectionGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Budgets {
        std::chrono::milliseconds headBudget{10'000};
        std::chrono::milliseconds replyBudget{30'000};
    };

    /// Registers the connection served by the calling thread for as long as it lives.
    class Tracked {
    public:
        Tracked(ConnectionGuard& guard, int socket);
        ~Tracked();
        Tracked(const Tracked&) = delete;
        Tracked& operator=(const Tracked&) = delete;

    private:
        ConnectionGuard& guard_;
    };

    /// clock: empty for the steady clock. sweepEvery: how often the background thread sweeps.
    ConnectionGuard(Budgets budgets, Clock clock = {},
                    std::chrono::milliseconds sweepEvery = std::chrono::milliseconds(100));
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    /// The calling worker has read a request head: the reply phase starts.
    void headRead();
    /// The calling worker has written its reply: waiting for the next head starts.
    void replied();
    /// Whether the calling worker is inside a request whose head it has read.
    bool inRequest() const;
    /// Writes a whole reply on the calling worker's connection and shuts the connection down
    /// (the request ends there; nothing more is read from it). An empty reply only closes.
    void sendAndClose(const std::string& reply);

    /// Shuts down every connection past its budget now.
    void sweep();
    /// Shuts down every connection, and from now on every new one as it arrives.
    void closeAll();

    /// Connections being served.
    std::size_t count() const;

    /// A connection was accepted and waits for a worker.
    void arrived() { ++waiting_; }
    /// Whether accepted connections are waiting for a worker: a kept-alive connection is then
    /// closed after its reply, so that its worker serves one of them.
    bool othersWaiting() const { return waiting_.load() > 0; }

private:
    struct Connection {
        int socket = -1;
        bool inRequest = false;
        std::chrono::steady_clock::time_point deadline;
    };

    std::chrono::steady_clock::time_point now() const;
    void enterPhase(bool inRequest);
    void runSweeper(std::chrono::milliseconds every);

    Budgets budgets_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::map<std::thread::id, Connection> connections_;
    bool closing_ = false;
    std::atomic<long long> waiting_{0};
    bool ending_ = false;
    std::condition_variable wake_;
    std::thread sweeper_;
};

} // namespace tribolan::server
