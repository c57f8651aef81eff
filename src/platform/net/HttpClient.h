#pragma once
// HttpClient: the game's HTTP(S) client, on the game's one thread. It hands every request
// to its transport (libcurl's multi interface, see HttpTransport for the order of the
// callbacks), which it makes at the first request: libcurl and the TLS libraries behind
// it live in the network module, which the program loads only then, so they cost
// nothing at start-up. TLS is always verified; redirects are not followed (a 3xx is a
// reply like any other). It writes nothing else to the trace log: the caller logs what
// it may (addresses can carry secrets).

#include "platform/net/HttpTransport.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tribolan {

class HttpClient {
public:
    using RequestId = HttpTransport::RequestId;
    using ReplyHandler = HttpTransport::ReplyHandler;
    using FailureHandler = HttpTransport::FailureHandler;
    using StatusHandler = HttpTransport::StatusHandler;
    using TransportMaker = std::function<std::unique_ptr<HttpTransport>()>;

    /// The game's transport (NetBackends::makeHttpTransport).
    HttpClient();
    /// Another transport, made at the first request (tests).
    explicit HttpClient(TransportMaker makeTransport);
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
    size_t inFlight() const { return transport_ ? transport_->inFlight() : 0; }
    /// Sleeps on the transfers' sockets for at most maxMs (see HttpTransport). For
    /// headless loops that wait for the network.
    void waitForActivity(int maxMs);

    /// Time-outs of requests sent from now on (10 s to connect, 30 s for the whole
    /// exchange by default). Running out of either is a failure.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTotalTimeout(std::chrono::milliseconds timeout);

    /// True once the first request has made the transport.
    bool transportMade() const { return transport_ != nullptr; }

private:
    HttpTransport& transport();

    TransportMaker makeTransport_;
    std::unique_ptr<HttpTransport> transport_;
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
};

} // namespace tribolan
