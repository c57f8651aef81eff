#pragma once
// HttpReply: writes the kinds of reply the server sends: JSON, the {"error": "..."} reply,
// HTML pages and redirects.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace tribolan::server {

class HttpReply {
public:
    static void json(httplib::Response& response, const nlohmann::json& body, int status = 200);
    static void error(httplib::Response& response, int status, const std::string& message);
    static void html(httplib::Response& response, const std::string& page, int status = 200);
    static void redirect(httplib::Response& response, const std::string& location);

    /// Text made safe to place in HTML content and attribute values.
    static std::string escapeHtml(std::string_view text);
};

} // namespace tribolan::server
