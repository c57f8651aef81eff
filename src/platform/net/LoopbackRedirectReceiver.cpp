/*
 * Waits for one browser redirect and passes it to a handler on the thread that polls. listen()
 * obtains and starts a listener, then keeps the handler; poll() takes the result, stops listening
 * and calls that handler. close() drops both, and listen() begins with it.
 */
#include "platform/net/LoopbackRedirectReceiver.h"

#include "platform/log/TraceLog.h"
#include "platform/net/NetBackends.h"

namespace tribolan {

LoopbackRedirectReceiver::LoopbackRedirectReceiver() = default;

LoopbackRedirectReceiver::~LoopbackRedirectReceiver() {
    close();
}

bool LoopbackRedirectReceiver::listen(Handler onRedirect) {
    close();
    error_.clear();
    std::unique_ptr<RedirectListener> listener = NetBackends::makeRedirectListener(kCallbackPath);
    // A listener that could not be made counts as port 0 and fails like one that could not start.
    const int port = listener ? listener->start() : 0;
    if (port <= 0) {
        error_ = "cannot listen on 127.0.0.1";
        return false;
    }
    listener_ = std::move(listener);
    port_ = static_cast<uint16_t>(port);
    handler_ = std::move(onRedirect);
    TraceLog::write("LoopbackRedirectReceiver: waiting for the redirect on port " +
                    std::to_string(port_));
    return true;
}

void LoopbackRedirectReceiver::close() {
    if (listener_) listener_->stop();
    listener_.reset();
    handler_ = nullptr;
}

bool LoopbackRedirectReceiver::isListening() const {
    return listener_ && listener_->listening();
}

std::string LoopbackRedirectReceiver::redirectUri() const {
    // close() leaves port_ alone, so the address can still be read after listening has ended.
    if (port_ == 0) return {};
    return "http://127.0.0.1:" + std::to_string(port_) + kCallbackPath;
}

void LoopbackRedirectReceiver::poll() {
    if (!listener_) return;
    std::optional<RedirectResult> redirect = listener_->take();
    if (!redirect) return;
    // One redirect per login: nobody is listened to any more.
    listener_->stopListening();
    TraceLog::write(redirect->error.empty()
                        ? "LoopbackRedirectReceiver: authorization received"
                        : "LoopbackRedirectReceiver: authorization refused: " + redirect->error);
    // Moved out first, because the handler may call listen() or close(), which would replace
    // handler_ while it runs.
    Handler handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(*redirect);
}

} // namespace tribolan
