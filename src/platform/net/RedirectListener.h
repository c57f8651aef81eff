#pragma once
// RedirectListener: the HTTP server behind LoopbackRedirectReceiver, on 127.0.0.1 at a
// port the OS chooses, serving on a thread of its own. The first GET of the callback
// path that carries a code or an error is answered with a page telling the player to go
// back to the game and kept until take(). Other paths get a 404, malformed requests a
// 400, oversized ones a 4xx, each with a short page; none of them is kept. The game's
// one is cpp-httplib's, in the network module (NetBackends::makeRedirectListener).

#include "platform/net/RedirectResult.h"

#include <optional>

namespace tribolan {

class RedirectListener {
public:
    virtual ~RedirectListener() = default;

    /// Binds and starts serving: the port, or 0 when no socket could be opened.
    virtual int start() = 0;
    /// Closes the socket without waiting for the connections under way.
    virtual void stopListening() = 0;
    /// Closes the socket and waits for the connections under way (a silent one ends
    /// within the read time-out).
    virtual void stop() = 0;
    virtual bool listening() const = 0;
    /// The redirect once it has come (once); safe from any thread.
    virtual std::optional<RedirectResult> take() = 0;
};

} // namespace tribolan
