#pragma once
// ServerHttp: the HTTP side of the reference server: cpp-httplib's server with its workers,
// time limits, request framing checks, request log and error replies, on one address.
//
//  - Each connection has a time budget for its request head (idle keep-alive included) and
//    one for its body and reply (ConnectionGuard); a slow client loses its connection, not
//    a worker for ever. Idle keep-alive is short and the worker pool is sized by a setting.
//  - A request whose body the server would not read whole is refused and its connection
//    closed (RequestFraming), so no leftover bytes are taken for a further request.
//  - The log gets one line per parsed request, "METHOD PATH STATUS" (control characters
//    replaced, no query, no body), and "malformed request STATUS" for one that was not.
//  - The address is bound exclusively: a port in use is refused, never shared.
//  - Replies go out without Nagle's delay; stop() closes kept-alive connections at once.

#include "ConnectionGuard.h"
#include "ServerLog.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tribolan::server {

class GuardedHttpServer;

struct ServerHttpSettings {
    std::string host = "127.0.0.1";
    int port = 0; // 0: the system chooses
    std::size_t workers = 64;
    ConnectionGuard::Budgets budgets;
    ConnectionGuard::Clock clock; // empty: the steady clock
    int keepAliveSeconds = 3;
    std::size_t maxBody = 8 * 1024 * 1024;
    bool tcpNoDelay = true;
    ServerLog log;
    bool logRequests = true;
    bool jsonErrors = true; // error replies without a body get {"error": "..."}
    std::function<void(const std::string& method, const std::string& path)> requestObserver;
};

class ServerHttp {
public:
    explicit ServerHttp(ServerHttpSettings settings);
    ~ServerHttp();
    ServerHttp(const ServerHttp&) = delete;
    ServerHttp& operator=(const ServerHttp&) = delete;

    /// The server to register routes on.
    httplib::Server& server();
    ConnectionGuard& guard() { return guard_; }

    /// Binds the address; returns the port. Throws std::runtime_error when it cannot.
    int bind();
    /// Serves in a background thread; returns once connections are accepted.
    void run();
    /// Stops accepting, closes every connection and waits for the workers.
    void stop();

    /// Request paths as written to the log: control characters replaced, at most 300 bytes.
    static std::string printablePath(const std::string& path);

private:
    void installHandlers();

    ServerHttpSettings settings_;
    ConnectionGuard guard_;
    std::unique_ptr<GuardedHttpServer> http_;
    std::thread thread_;
};

} // namespace tribolan::server
