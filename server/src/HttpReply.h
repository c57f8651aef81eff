#pragma once
// HttpReply: writes the kinds of reply the server sends: JSON, the {"error": "..."} reply,
// HTML pages and redirects.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace tribolan::server {

class HttpReply {
public:
    static void json(httplib::Response& response, const nlohmann::json& body, int status = 200);
    /// A JSON reply from a kept text (sent from where it is kept, not copied), already
    /// gzip-compressed when `gzipped`.
    static void jsonText(httplib::Response& response, std::shared_ptr<const std::string> text,
                         bool gzipped);
    /// The text a JSON value is sent as (texts that are not UTF-8 get replacement characters).
    static std::string jsonText(const nlohmann::json& body);
    /// Compresses a reply's body when the request accepts gzip and the body is worth it.
    static void compressFor(const httplib::Request& request, httplib::Response& response);
    static void error(httplib::Response& response, int status, const std::string& message);
    static void html(httplib::Response& response, const std::string& page, int status = 200);
    static void redirect(httplib::Response& response, const std::string& location);

    /// Text made safe to place in HTML content and attribute values.
    static std::string escapeHtml(std::string_view text);
};

} // namespace tribolan::server
