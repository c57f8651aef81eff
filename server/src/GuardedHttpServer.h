#pragma once
// GuardedHttpServer: cpp-httplib's server with each connection tracked by a ConnectionGuard
// for as long as a worker serves it (time budgets, prompt closing when the server stops).

#include "ConnectionGuard.h"

#include <httplib.h>

namespace tribolan::server {

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionGuard& guard) : guard_(guard) {}

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionGuard& guard_;
};

} // namespace tribolan::server
