#pragma once
// CurlHttpTransport: HttpClient's transport on libcurl's multi interface, on the game's
// one thread (the callbacks' order is HttpTransport's). TLS is always verified;
// redirects are not followed (a 3xx is a reply like any other); replies may come
// compressed. It writes nothing to the trace log but libcurl's own start-up failure.

#include "platform/net/HttpTransport.h"

#include <map>
#include <memory>
#include <vector>

namespace tribolan {

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();
    /// Drops every request in flight without calling any callback.
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    RequestId send(HttpRequest request, ReplyHandler onReply, FailureHandler onFailure,
                   StatusHandler onStatus) override;
    void poll() override;
    bool cancel(RequestId id) override;
    size_t inFlight() const override { return transfers_.size(); }
    void waitForActivity(int maxMs) override;
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) override {
        connectTimeout_ = connect;
        totalTimeout_ = total;
    }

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
