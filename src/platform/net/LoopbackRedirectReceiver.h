#pragma once
// LoopbackRedirectReceiver: the end of an OAuth login in the system browser (RFC 8252).
// listen() starts a small HTTP server (a RedirectListener: cpp-httplib on a thread of its
// own, from the network module) on 127.0.0.1 at a port the OS chooses; the provider sends the
// browser back to redirectUri() ("http://127.0.0.1:PORT/callback"). The first GET of /callback that
// carries a code or an error is answered with a short page telling the player to go back
// to the game; poll(), once per frame, reports it once to the handler on the game's
// thread, and the receiver stops listening. Other paths (the favicon, say) get a 404,
// malformed requests a 400, oversized ones a 4xx; none of them ends the wait. The code it
// receives is never written to the trace log.

#include "platform/net/RedirectResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tribolan {

class RedirectListener;

class LoopbackRedirectReceiver {
public:
    using Handler = std::function<void(const RedirectResult&)>;

    static constexpr const char* kCallbackPath = "/callback";

    LoopbackRedirectReceiver();
    ~LoopbackRedirectReceiver();
    LoopbackRedirectReceiver(const LoopbackRedirectReceiver&) = delete;
    LoopbackRedirectReceiver& operator=(const LoopbackRedirectReceiver&) = delete;

    /// Opens a new port (closing any earlier one) and waits for one redirect. False when
    /// no socket could be opened; error() says why.
    bool listen(Handler onRedirect);

    /// Stops listening and drops every connection; the handler is not called.
    void close();

    /// Reports the redirect when it has come (and stops listening then).
    void poll();

    bool isListening() const;
    uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT/callback" (empty before the first listen()).
    std::string redirectUri() const;
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<RedirectListener> listener_;
    uint16_t port_ = 0;
    std::string error_;
    Handler handler_;
};

} // namespace tribolan
