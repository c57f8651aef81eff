#pragma once
// HttpClient: the game's HTTP(S) client, libcurl's multi interface on the game's one
// thread. send() only queues a request and returns its id; poll(), once per frame, moves
// the transfers on and delivers what has completed: the status callback first (when a
// status line arrived), then either the reply (any completed exchange, whatever the
// status) or the failure (transport level). No callback ever runs inside send().
// Callbacks may send new requests, cancel others or destroy the client; one that throws
// is logged and the others still run. TLS is always verified; redirects are not followed
// (a 3xx is a reply like any other). It writes nothing else to the trace log: the caller
// logs what it may (addresses can carry secrets).

#include "platform/net/HttpFailure.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tribolan {

class HttpClient {
public:
    using RequestId = uint64_t;
    /// The reply is the handler's: it may move the body out (a large reply is not copied).
    using ReplyHandler = std::function<void(HttpResponse&)>;
    using FailureHandler = std::function<void(const HttpFailure&)>;
    using StatusHandler = std::function<void(int)>;

    HttpClient();
    /// Drops every request in flight without calling any callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a request; returns at once. Ids start at 1 and are never reused.
    RequestId send(HttpRequest request, ReplyHandler onReply, FailureHandler onFailure = {},
                   StatusHandler onStatus = {});

    /// Drives the transfers and delivers the callbacks of those that have completed.
    void poll();

    /// Forgets a request: none of its callbacks is called afterwards. False when the id is
    /// not in flight (already delivered, cancelled, or never sent).
    bool cancel(RequestId id);

    /// Requests sent and neither delivered nor cancelled yet.
    size_t inFlight() const { return transfers_.size(); }

    /// Sleeps on the transfers' sockets for at most maxMs, until one of them has activity
    /// or curl has a time-out to run. Returns at once when nothing is in flight or a
    /// completed request waits for poll(). For headless loops that wait for the network.
    void waitForActivity(int maxMs);

    /// Time-outs of requests sent from now on (10 s to connect, 30 s for the whole
    /// exchange by default). Running out of either is a failure.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    void setTotalTimeout(std::chrono::milliseconds timeout) { totalTimeout_ = timeout; }

private:
    struct Transfer;

    void collectFinished();
    void deliver(RequestId id);

    void* multi_ = nullptr; // CURLM*
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<RequestId> ready_;
    RequestId nextId_ = 1;
    RequestId delivering_ = 0;
    bool deliveringCancelled_ = false;
    std::shared_ptr<bool> alive_;
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
};

} // namespace tribolan
