#include "HttpReply.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {

void HttpReply::json(httplib::Response& response, const nlohmann::json& body, int status) {
    response.status = status;
    // Content texts that are not valid UTF-8 are sent with replacement characters, not refused.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

void HttpReply::error(httplib::Response& response, int status, const std::string& message) {
    json(response, nlohmann::json{{"error", message}}, status);
}

void HttpReply::html(httplib::Response& response, const std::string& page, int status) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(page, "text/html; charset=utf-8");
}

void HttpReply::redirect(httplib::Response& response, const std::string& location) {
    response.status = 302;
    response.set_header("Location", location);
    response.set_header("Cache-Control", "no-store");
}

std::string HttpReply::escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
    return out;
}

} // namespace tribolan::server
