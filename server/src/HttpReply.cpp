/*
 * Fills in httplib responses for the endpoints. Small JSON replies are built as a body, which
 * compressFor may later replace with its gzip form; kept texts go out through a content provider
 * and arrive here already in their final encoding. The Content-Encoding header marks a reply as
 * packed, so that it is not packed twice.
 */
#include "HttpReply.h"

#include "Gzip.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
// Below this a reply goes out as it is: compressing would save less than a packet.
constexpr std::size_t kCompressFrom = 1400;

} // namespace

void HttpReply::json(httplib::Response& response, const nlohmann::json& body, int status) {
    response.status = status;
    response.set_content(jsonText(body), kJsonType);
}

std::string HttpReply::jsonText(const nlohmann::json& body) {
    // Content texts that are not valid UTF-8 are sent with replacement characters, not refused.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpReply::jsonText(httplib::Response& response, std::shared_ptr<const std::string> text,
                         bool gzipped) {
    response.status = 200;
    // Read before the lambda below takes over the pointer, since text is empty after the move.
    const std::size_t size = text->size();
    response.set_content_provider(
        size, kJsonType,
        [text = std::move(text)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(text->data() + offset, length);
        });
    response.set_header("Vary", "Accept-Encoding");
    if (gzipped) response.set_header("Content-Encoding", "gzip");
}

void HttpReply::compressFor(const httplib::Request& request, httplib::Response& response) {
    // A reply from a content provider has an empty body, so a kept text sent without gzip also
    // leaves here untouched.
    if (response.has_header("Content-Encoding") || response.body.size() < kCompressFrom) return;
    if (response.get_header_value("Content-Type") != kJsonType) return;
    // Set before the client's header is looked at: the plain form depends on Accept-Encoding as
    // much as the packed one, and a shared cache has to keep the two apart.
    response.set_header("Vary", "Accept-Encoding");
    if (!Gzip::accepted(request.get_header_value("Accept-Encoding"))) return;
    response.body = Gzip::compress(response.body, 1);
    response.set_header("Content-Encoding", "gzip");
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

// Goes through the input once and appends to a separate text, so the ampersands it adds are not
// escaped again: "<b>" becomes "&lt;b&gt;". Both kinds of quote are replaced because a value may
// stand in an attribute quoted with either.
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
