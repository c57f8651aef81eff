#pragma once
// WebRequest: a request to the game server: an address, a method and optional form
// fields (sent as they are; the HTTP client URL-encodes them).

#include "platform/net/UrlCodec.h"

#include <optional>
#include <string>

namespace tribolan {

struct WebRequest {
    std::string url;
    std::string method = "GET";
    std::optional<QueryPairs> data;

    WebRequest() = default;
    WebRequest(std::string address) : url(std::move(address)) {} // NOLINT: a URL is a GET
    WebRequest(const char* address) : url(address) {}            // NOLINT
};

} // namespace tribolan
