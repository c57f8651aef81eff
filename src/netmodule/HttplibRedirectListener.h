#pragma once
// HttplibRedirectListener: the game's RedirectListener, a cpp-httplib server on
// 127.0.0.1, at a port the OS chooses, serving on a thread of its own: cpp-httplib
// parses every request; the first GET of the callback path that carries a code or an
// error is answered with a page telling the player to go back to the game and kept until
// take(). Other paths get a 404, malformed requests a 400, oversized ones a 4xx, each
// with a short page; none of them is kept.

#include "platform/net/RedirectListener.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tribolan {

class HttplibRedirectListener : public RedirectListener {
public:
    explicit HttplibRedirectListener(const std::string& callbackPath);
    ~HttplibRedirectListener() override;
    HttplibRedirectListener(const HttplibRedirectListener&) = delete;
    HttplibRedirectListener& operator=(const HttplibRedirectListener&) = delete;

    /// Binds and starts serving: the port, or 0 when no socket could be opened.
    int start() override;
    /// Closes the socket without waiting for the connections under way.
    void stopListening() override;
    /// Closes the socket and waits for the connections under way (a silent one ends
    /// within the read time-out).
    void stop() override;
    bool listening() const override { return thread_.joinable() && !stopped_; }

    /// The redirect once it has come (once); safe from any thread.
    std::optional<RedirectResult> take() override;

private:
    void onCallback(const httplib::Request& req, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    bool received_ = false;                  ///< guarded by mutex_
    std::optional<RedirectResult> redirect_; ///< guarded by mutex_
    std::atomic<bool> stopped_ = false;
    std::atomic<bool> served_ = false; ///< the server's thread is done
};

} // namespace tribolan
