/*
 * Judges a request head by its length headers and method, and turns a refusal into the raw text of
 * an HTTP reply. check rules out repeated or conflicting headers first, so its later steps can
 * read each header as a single value. It then tests the number, and last what the method allows.
 * Nothing is kept between calls.
 */
#include "RequestFraming.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace tribolan::server {
namespace {

// Nineteen digits at most keeps std::stoull from overflowing: 9999999999999999999 is below the
// 64-bit maximum 18446744073709551615. Signs, blanks and an empty text fail too.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::optional<FramingRefusal> RequestFraming::check(const httplib::Request& request,
                                                    std::size_t maxBody) {
    const bool chunked = request.has_header("Transfer-Encoding");
    const bool sized = request.has_header("Content-Length");
    if (request.get_header_value_count("Content-Length") > 1 ||
        request.get_header_value_count("Transfer-Encoding") > 1 || (chunked && sized)) {
        return FramingRefusal{400, "ambiguous request body length"};
    }
    std::size_t length = 0;
    if (sized) {
        const std::string text = request.get_header_value("Content-Length");
        if (!isDecimal(text)) return FramingRefusal{400, "bad Content-Length"};
        length = std::stoull(text);
        if (length > maxBody) return FramingRefusal{413, "request body too long"};
    }
    if (request.method == "POST") {
        if (chunked && request.get_header_value("Transfer-Encoding") != "chunked") {
            return FramingRefusal{400, "unsupported Transfer-Encoding"};
        }
        return std::nullopt;
    }
    // A length of 0 passes here, so a GET with "Content-Length: 0" is accepted while one with 5 is
    // refused.
    if (chunked || length > 0) return FramingRefusal{400, "this request takes no body"};
    return std::nullopt;
}

std::string RequestFraming::refusalReply(const FramingRefusal& refusal) {
    // Building the body through json escapes the message; its size in bytes is then the
    // Content-Length below.
    const std::string body = nlohmann::json{{"error", refusal.message}}.dump();
    const char* reason = refusal.status == 413 ? "Payload Too Large" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(refusal.status) + " " + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace tribolan::server
