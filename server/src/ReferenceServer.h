#pragma once
// ReferenceServer: the reference game server, wired: its database, the content seeded into
// it, the endpoints of the web service, the reference documents and the stand-in login
// providers, on a cpp-httplib server running in a background thread.
//
//   ReferenceServer server(config);
//   server.start();            // seeds, binds, serves; throws std::runtime_error on failure
//   ... server.port(), server.baseUrl() ...
//   server.stop();             // also done by the destructor
//
// Every request is logged as one line "METHOD PATH STATUS": never the query or the body, so
// no password, token or code reaches the log.

#include "ReferenceServerConfig.h"

#include <memory>
#include <string>

namespace tribolan::server {

class ReferenceServer {
public:
    explicit ReferenceServer(ReferenceServerConfig config);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    /// Opens the database, seeds the content, binds the address and starts serving.
    void start();
    /// Stops serving and waits for the server thread. Safe to call more than once.
    void stop();

    /// The port bound (the chosen one when the configuration asked for 0).
    int port() const;
    /// "http://HOST:PORT/tribolan" of the listening address.
    std::string baseUrl() const;

private:
    struct Parts;
    ReferenceServerConfig config_;
    std::unique_ptr<Parts> parts_;
};

} // namespace tribolan::server
