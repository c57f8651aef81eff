/*
 * Tracks which socket each worker thread is serving and until when, and shuts down those that run
 * over. Workers register through Tracked and move the deadline with headRead() and replied(),
 * while the sweeper thread compares deadlines with the clock. One mutex covers the connection map
 * and both stop flags; only the waiting count is atomic and read without it. Sockets are shut down
 * here but not closed, so the descriptors stay with their owner.
 */
#include "ConnectionGuard.h"

#include <sys/socket.h>

namespace tribolan::server {

ConnectionGuard::Tracked::Tracked(ConnectionGuard& guard, int socket) : guard_(guard) {
    // Balances the arrived() call made when the connection was accepted; without that call the
    // count would drop below zero.
    --guard_.waiting_;
    std::lock_guard lock(guard_.mutex_);
    Connection& connection = guard_.connections_[std::this_thread::get_id()];
    connection.socket = socket;
    connection.inRequest = false;
    connection.deadline = guard_.now() + guard_.budgets_.headBudget;
    // closing_ is read under the lock closeAll() holds, so a new connection is either in the map
    // when closeAll() walks it or sees the flag here.
    if (guard_.closing_) ::shutdown(socket, SHUT_RDWR);
}

// Must run on the thread that built the object, since the entry is found by thread id, and before
// the socket is closed, or a sweep could hit a reused descriptor number.
ConnectionGuard::Tracked::~Tracked() {
    std::lock_guard lock(guard_.mutex_);
    guard_.connections_.erase(std::this_thread::get_id());
}

ConnectionGuard::ConnectionGuard(Budgets budgets, Clock clock, std::chrono::milliseconds sweepEvery)
    : budgets_(budgets), clock_(std::move(clock)) {
    sweeper_ = std::thread([this, sweepEvery] { runSweeper(sweepEvery); });
}

ConnectionGuard::~ConnectionGuard() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the sweeper cannot miss the wake-up between testing the flag
        // and starting to wait.
        ending_ = true;
    }
    wake_.notify_all();
    sweeper_.join();
}

// Called with mutex_ held, so a clock passed in must not call back into the guard.
std::chrono::steady_clock::time_point ConnectionGuard::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void ConnectionGuard::enterPhase(bool inRequest) {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(std::this_thread::get_id());
    if (found == connections_.end()) return;
    found->second.inRequest = inRequest;
    // The new budget counts from now, not from the old deadline: with the defaults, a head read at
    // second 9 allows replying until second 39.
    found->second.deadline = now() + (inRequest ? budgets_.replyBudget : budgets_.headBudget);
}

void ConnectionGuard::headRead() {
    enterPhase(true);
}

void ConnectionGuard::replied() {
    enterPhase(false);
}

bool ConnectionGuard::inRequest() const {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(std::this_thread::get_id());
    return found != connections_.end() && found->second.inRequest;
}

void ConnectionGuard::sendAndClose(const std::string& reply) {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(std::this_thread::get_id());
    if (found == connections_.end()) return;
    Connection& connection = found->second;
    // A short write is not retried: the client is refused either way.
    if (!reply.empty()) {
        [[maybe_unused]] auto sent =
            ::send(connection.socket, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::shutdown(connection.socket, SHUT_RDWR);
    // Makes inRequest() answer false from here on, as the reply has already been sent.
    connection.inRequest = false;
}

void ConnectionGuard::sweep() {
    std::lock_guard lock(mutex_);
    // One reading of the time serves the whole pass, and a connection exactly at its deadline is
    // still within budget.
    const auto current = now();
    for (auto& [thread, connection] : connections_) {
        // Shut down once; the worker removes the entry when it lets the socket go.
        if (connection.socket >= 0 && current > connection.deadline) {
            ::shutdown(connection.socket, SHUT_RDWR);
            connection.deadline = std::chrono::steady_clock::time_point::max();
        }
    }
}

void ConnectionGuard::closeAll() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto& [thread, connection] : connections_)
        ::shutdown(connection.socket, SHUT_RDWR);
}

// Includes connections already shut down whose worker has not let go yet.
std::size_t ConnectionGuard::count() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

void ConnectionGuard::runSweeper(std::chrono::milliseconds every) {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        wake_.wait_for(lock, every, [this] { return ending_; });
        if (ending_) break;
        // sweep() locks the same mutex, which is not recursive, so calling it with the lock held
        // would deadlock.
        lock.unlock();
        sweep();
        lock.lock();
    }
}

} // namespace tribolan::server
