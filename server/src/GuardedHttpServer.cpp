// cpp-httplib serves each accepted connection in a private virtual function; this file is
// compiled without access checks (see server/CMakeLists.txt) so the override can hand the
// connection on to the library's own implementation after registering it.

#include "GuardedHttpServer.h"

#include <sys/socket.h>

namespace tribolan::server {

void GuardedHttpServer::widenBacklog(int backlog) {
    // Listening again on a listening socket only changes its backlog.
    ::listen(svr_sock_, backlog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    ConnectionGuard::Tracked tracked(guard_, sock);
    return httplib::Server::process_and_close_socket(sock);
}

} // namespace tribolan::server
