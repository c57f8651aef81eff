#pragma once
// HttpTransport: what carries the game's HTTP(S) requests for HttpClient. send() only
// queues a request and returns its id; poll(), once per frame, moves the transfers on and
// delivers what has completed: the status callback first (when a status line arrived),
// then either the reply (any completed exchange, whatever the status) or the failure
// (transport level). No callback ever runs inside send(). Callbacks may send new
// requests, cancel others or destroy the transport; one that throws is logged and the
// others still run.

#include "platform/net/HttpFailure.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tribolan {

class HttpTransport {
public:
    using RequestId = uint64_t;
    /// The reply is the handler's: it may move the body out (a large reply is not copied).
    using ReplyHandler = std::function<void(HttpResponse&)>;
    using FailureHandler = std::function<void(const HttpFailure&)>;
    using StatusHandler = std::function<void(int)>;

    virtual ~HttpTransport() = default;

    /// Queues a request; returns at once. Ids start at 1 and are never reused.
    virtual RequestId send(HttpRequest request, ReplyHandler onReply, FailureHandler onFailure,
                           StatusHandler onStatus) = 0;
    /// Drives the transfers and delivers the callbacks of those that have completed.
    virtual void poll() = 0;
    /// Forgets a request: none of its callbacks is called afterwards. False when the id is
    /// not in flight (already delivered, cancelled, or never sent).
    virtual bool cancel(RequestId id) = 0;
    /// Requests sent and neither delivered nor cancelled yet.
    virtual size_t inFlight() const = 0;
    /// Sleeps on the transfers' sockets for at most maxMs, until one of them has activity
    /// or a time-out is due. Returns at once when nothing is in flight or a completed
    /// request waits for poll().
    virtual void waitForActivity(int maxMs) = 0;
    /// Time-outs of requests sent from now on. Running out of either is a failure.
    virtual void setTimeouts(std::chrono::milliseconds connect,
                             std::chrono::milliseconds total) = 0;
};

} // namespace tribolan
