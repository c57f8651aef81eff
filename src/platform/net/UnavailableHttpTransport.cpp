#include "platform/net/UnavailableHttpTransport.h"

#include "platform/log/CallLogged.h"

#include <vector>

namespace tribolan {

UnavailableHttpTransport::UnavailableHttpTransport() = default;

UnavailableHttpTransport::~UnavailableHttpTransport() {
    *alive_ = false;
}

HttpTransport::RequestId UnavailableHttpTransport::send(HttpRequest, ReplyHandler,
                                                        FailureHandler onFailure, StatusHandler) {
    RequestId id = nextId_++;
    failing_.emplace(id, std::move(onFailure));
    return id;
}

void UnavailableHttpTransport::poll() {
    // Only what was sent before this poll: a request sent from a callback fails at the next.
    std::vector<RequestId> batch;
    for (const auto& entry : failing_)
        batch.push_back(entry.first);
    std::shared_ptr<bool> alive = alive_;
    for (RequestId id : batch) {
        auto it = failing_.find(id);
        if (it == failing_.end()) continue; // cancelled by an earlier callback
        FailureHandler onFailure = std::move(it->second);
        failing_.erase(it);
        if (!onFailure) continue;
        HttpFailure failure;
        failure.message = kMessage;
        callLogged([&] { onFailure(failure); }, "HttpClient: a callback threw");
        if (!*alive) return; // a callback destroyed the transport
    }
}

bool UnavailableHttpTransport::cancel(RequestId id) {
    return failing_.erase(id) > 0;
}

} // namespace tribolan
