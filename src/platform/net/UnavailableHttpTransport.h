#pragma once
// UnavailableHttpTransport: the transport of a program whose network module cannot be
// loaded. Every request fails at the next poll (never inside send), as with no network
// at all, so the game goes on offline.

#include "platform/net/HttpTransport.h"

#include <map>
#include <memory>
#include <string>

namespace tribolan {

class UnavailableHttpTransport : public HttpTransport {
public:
    static constexpr const char* kMessage = "the network is not available in this program";

    UnavailableHttpTransport();
    ~UnavailableHttpTransport() override;

    RequestId send(HttpRequest request, ReplyHandler onReply, FailureHandler onFailure,
                   StatusHandler onStatus) override;
    void poll() override;
    bool cancel(RequestId id) override;
    size_t inFlight() const override { return failing_.size(); }
    void waitForActivity(int) override {}
    void setTimeouts(std::chrono::milliseconds, std::chrono::milliseconds) override {}

private:
    std::map<RequestId, FailureHandler> failing_;
    RequestId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tribolan
