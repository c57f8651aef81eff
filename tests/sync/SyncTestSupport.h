#pragma once
// Shared pieces of the web-service tests: a loopback fake of the game server that
// records every request it receives, bounded waits for replies, a closed port for
// refused connections, a time-zone override and the reset of the class-wide state.

#include "ServerHttp.h"
#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "sync/RankingUpdater.h"
#include "sync/WebServiceTransport.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tribolan::test {

/// One request as the fake server received it.
struct ReceivedRequest {
    std::string method;
    std::string path;   ///< decoded path, without the query
    std::string target; ///< the request target as sent: path and raw query
    std::string body;
    std::string contentType;
    httplib::Params params; ///< query (and, for a form POST, body) pairs, decoded by the server

    /// The raw query: what follows the first '?' of the target ("" when none).
    std::string rawQuery() const {
        const size_t q = target.find('?');
        return q == std::string::npos ? std::string() : target.substr(q + 1);
    }

    /// The keys of the raw query, in the order they were sent.
    std::vector<std::string> queryKeys() const { return keysOf(rawQuery()); }

    /// The decoded value of a key (query or form field); nothing when it was not sent.
    std::optional<std::string> param(const std::string& key) const {
        auto it = params.find(key);
        if (it == params.end()) return std::nullopt;
        return it->second;
    }

    static std::vector<std::string> keysOf(const std::string& encoded) {
        std::vector<std::string> keys;
        size_t start = 0;
        while (start <= encoded.size() && !encoded.empty()) {
            size_t end = encoded.find('&', start);
            if (end == std::string::npos) end = encoded.size();
            const std::string part = encoded.substr(start, end - start);
            keys.push_back(part.substr(0, part.find('=')));
            start = end + 1;
        }
        return keys;
    }
};

/// A small game-server stand-in on 127.0.0.1 (port chosen by the system). Every request
/// is recorded; the reply comes from the handler (by default 200 with "{}").
class FakeGameServer {
public:
    struct Reply {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "application/json";
    };
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    FakeGameServer() {
        auto route = [this](const httplib::Request& req, httplib::Response& res) {
            ReceivedRequest r;
            r.method = req.method;
            r.path = req.path;
            r.target = req.target;
            r.body = req.body;
            r.contentType = req.get_header_value("Content-Type");
            r.params = req.params;
            Handler handler;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(r);
                handler = handler_;
            }
            const Reply reply = handler ? handler(r) : Reply{};
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
        };
        http_.server().Get(R"(.*)", route);
        http_.server().Post(R"(.*)", route);
        port_ = http_.bind();
        http_.run();
    }

    ~FakeGameServer() { http_.stop(); }

    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:PORT"
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// The game's base address on this server, as the shipped setting reads.
    std::string baseUrl() const { return root() + "/tribolan"; }

    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    /// Every later request gets this reply.
    void replyWith(int status, std::string body, std::string contentType = "application/json") {
        setHandler([reply = Reply{status, std::move(body), std::move(contentType)}](
                       const ReceivedRequest&) { return reply; });
    }

    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return received_.size();
    }

    /// The only request received (the test fails through the caller when there is not one).
    std::optional<ReceivedRequest> single() const {
        std::lock_guard lock(mutex_);
        if (received_.size() != 1) return std::nullopt;
        return received_.front();
    }

private:
    static server::ServerHttpSettings settings() {
        server::ServerHttpSettings settings;
        settings.logRequests = false;
        settings.jsonErrors = false;
        return settings;
    }

    // Closes kept-alive connections when it goes, so its end does not wait for them.
    server::ServerHttp http_{settings()};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
    Handler handler_;
};

/// A loopback port bound but not listening for as long as it lives: a connection to it is
/// refused, and no other program can take the port meanwhile.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot bind a loopback port");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/tribolan";
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// Moves the HTTP client on until done() holds or a few seconds of wall time have passed.
/// Returns whether done() held.
inline bool pumpUntil(HttpClient& http, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http.waitForActivity(50);
        http.poll();
    }
    return true;
}

/// Until every request sent has been delivered.
inline bool pumpUntilIdle(HttpClient& http) {
    return pumpUntil(http, [&] { return http.inFlight() == 0; });
}

/// Sets the process's time zone (a POSIX TZ text such as "UTC0" or "BRT3") while alive.
class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZoneOverride() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    std::optional<std::string> saved_;
};

/// Puts the session, the transport and the ranking updater back to their start and
/// captures the trace log quietly.
inline void resetSyncState() {
    Singleton::resetForTests();
    WebServiceTransport::resetForTests();
    RankingUpdater::resetRankingForTests();
    TraceLog::setQuiet(true);
    TraceLog::startCapture();
}

/// The class-wide state after a test: nothing left pointing at the test's objects.
inline void releaseSyncState() {
    RankingUpdater::resetRankingForTests();
    WebServiceTransport::resetForTests();
    Singleton::resetForTests();
    Singleton::getInstance().clock = nullptr;
    TraceLog::stopCapture();
    TraceLog::setQuiet(false);
}

/// How many captured trace lines contain the text.
inline size_t capturedCount(const std::string& text) {
    size_t n = 0;
    for (const auto& line : TraceLog::captured())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace tribolan::test
