/*
 * Forwards requests to a transport that is built on the first send(), by the game's maker or one
 * passed in. Until then poll(), cancel() and waitForActivity() have nothing to act on and do not
 * build it, while the time-outs wait in this object. Once made, the transport is kept until the
 * client is destroyed.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/NetBackends.h"
#include "platform/net/UnavailableHttpTransport.h"

namespace tribolan {

HttpClient::HttpClient() : HttpClient(&NetBackends::makeHttpTransport) {}

HttpClient::HttpClient(TransportMaker makeTransport) : makeTransport_(std::move(makeTransport)) {}

HttpClient::~HttpClient() = default;

HttpTransport& HttpClient::transport() {
    if (!transport_) {
        transport_ = makeTransport_ ? makeTransport_() : nullptr;
        // Without a transport every request fails, as with no network.
        if (!transport_) transport_ = std::make_unique<UnavailableHttpTransport>();
        // Hands over the defaults or whatever was set before the transport existed; later changes
        // reach it from the setters.
        transport_->setTimeouts(connectTimeout_, totalTimeout_);
    }
    return *transport_;
}

HttpClient::RequestId HttpClient::send(HttpRequest request, ReplyHandler onReply,
                                       FailureHandler onFailure, StatusHandler onStatus) {
    return transport().send(std::move(request), std::move(onReply), std::move(onFailure),
                            std::move(onStatus));
}

void HttpClient::poll() {
    // A callback may destroy this client: nothing is touched after the transport's poll.
    if (transport_) transport_->poll();
}

bool HttpClient::cancel(RequestId id) {
    return transport_ && transport_->cancel(id);
}

void HttpClient::waitForActivity(int maxMs) {
    if (transport_) transport_->waitForActivity(maxMs);
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    connectTimeout_ = timeout;
    // The transport takes both values together, so the unchanged one is passed again.
    if (transport_) transport_->setTimeouts(connectTimeout_, totalTimeout_);
}

void HttpClient::setTotalTimeout(std::chrono::milliseconds timeout) {
    totalTimeout_ = timeout;
    if (transport_) transport_->setTimeouts(connectTimeout_, totalTimeout_);
}

} // namespace tribolan
