#pragma once
// LoopbackHttpServer: a tiny HTTP/1.1 server for tests, on 127.0.0.1 at a port the OS
// chooses. It runs on its own thread, answers each request with the canned reply (or the
// handler) set for its path, 404 otherwise, closes each connection after one exchange,
// and records every request it got. In silent mode it accepts connections and never
// answers, to provoke client time-outs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tribolan::test {

struct RecordedRequest {
    std::string requestLine;
    std::string method;
    std::string target; // path and query, as sent
    std::string path;
    std::string query; // after '?', empty when none
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The first header of that name (any letter case), or the empty text.
    std::string header(const std::string& name) const;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by pathAndQuery.
    std::string url(const std::string& pathAndQuery) const;

    void setReply(const std::string& path, CannedReply reply);
    /// The handler runs on the server's thread.
    void setHandler(const std::string& path, Handler handler);
    void setSilent(bool silent) { silent_ = silent; }

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;

    /// A loopback port that nothing listens on (bound, then closed at once).
    static uint16_t closedPort();

private:
    void run();
    void serve(int fd);
    bool readRequest(int fd, RecordedRequest& request);
    bool waitReadable(int fd);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> silent_{false};
    std::vector<int> heldConnections_; // server thread only
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

/// Runs step() until done() holds or the wall-clock limit passes; returns done().
bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace tribolan::test
