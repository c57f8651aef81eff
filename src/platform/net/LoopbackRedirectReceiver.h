#pragma once
// LoopbackRedirectReceiver: the end of an OAuth login in the system browser (RFC 8252).
// listen() opens a non-blocking socket on 127.0.0.1 at a port the OS chooses; the
// provider sends the browser back to redirectUri() ("http://127.0.0.1:PORT/callback").
// poll(), once per frame, accepts connections and reads their requests without ever
// blocking; the first GET of /callback that carries a code or an error is answered with
// a short page telling the player to go back to the game, reported once to the handler,
// and then the receiver stops listening. Other paths (the favicon, say) get a 404.
// POSIX sockets; the code it receives is never written to the trace log.

#include "platform/net/RedirectResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tribolan {

class LoopbackRedirectReceiver {
public:
    using Handler = std::function<void(const RedirectResult&)>;

    static constexpr const char* kCallbackPath = "/callback";

    LoopbackRedirectReceiver() = default;
    ~LoopbackRedirectReceiver();
    LoopbackRedirectReceiver(const LoopbackRedirectReceiver&) = delete;
    LoopbackRedirectReceiver& operator=(const LoopbackRedirectReceiver&) = delete;

    /// Opens a new port (closing any earlier one) and waits for one redirect. False when
    /// no socket could be opened; error() says why.
    bool listen(Handler onRedirect);

    /// Stops listening and drops every connection; the handler is not called.
    void close();

    /// Accepts, reads and answers; reports the redirect when it has come.
    void poll();

    bool isListening() const { return listenFd_ >= 0; }
    uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT/callback" (empty before the first listen()).
    std::string redirectUri() const;
    const std::string& error() const { return error_; }

private:
    struct Connection {
        int fd = -1;
        std::string input;
        std::string output;
        size_t sent = 0;
        bool answered = false;
    };

    void closeListener();
    void acceptConnections();
    /// Reads what has arrived; answers once the request head is complete. Returns true
    /// when this connection brought the redirect (filled into result).
    bool readFrom(Connection& connection, RedirectResult& result);
    void flush(Connection& connection);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::string error_;
    Handler handler_;
    std::vector<Connection> connections_;
};

} // namespace tribolan
