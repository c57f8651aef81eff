#pragma once
// GuardedHttpServer: cpp-httplib's server with each connection tracked by a ConnectionGuard
// for as long as a worker serves it (time budgets, prompt closing when the server stops).

#include "ConnectionGuard.h"

#include <httplib.h>

namespace tribolan::server {

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionGuard& guard) : guard_(guard) {}

    /// Lets up to `backlog` connections wait for the accept loop (cpp-httplib listens with a
    /// backlog of 5; many clients connecting at once would otherwise be dropped). Call after
    /// binding.
    void widenBacklog(int backlog);

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionGuard& guard_;
};

} // namespace tribolan::server
