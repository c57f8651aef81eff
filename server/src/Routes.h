#pragma once
// Routes: registers the endpoints' handlers on the HTTP server and gives each the same care:
// the query keys and (for POST) the URL-encoded form body as RequestParams, a RequestError
// answered as its {"error": ...} reply, any other exception as 500 (logged, never a crash).
//
// Form bodies are read here rather than by cpp-httplib, which refuses URL-encoded bodies
// above 8 KiB and reads none when the content type carries a charset; an upload of a long
// match easily passes 8 KiB.

#include "RequestParams.h"
#include "ServerLog.h"

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tribolan::server {

class Routes {
public:
    using Handler =
        std::function<void(const httplib::Request&, httplib::Response&, const RequestParams&)>;

    /// Longest request body read.
    static constexpr std::size_t kMaxBody = std::size_t{8} * 1024 * 1024;

    Routes(httplib::Server& server, ServerLog log);

    /// GET (and HEAD) of a path pattern (a regular expression, as cpp-httplib takes it).
    void get(const std::string& pattern, Handler handler);
    /// POST of a path pattern with a URL-encoded form body (or none).
    void post(const std::string& pattern, Handler handler);

private:
    void run(const Handler& handler, const httplib::Request& request, httplib::Response& response,
             const RequestParams& params) const;

    httplib::Server& server_;
    ServerLog log_;
};

} // namespace tribolan::server
