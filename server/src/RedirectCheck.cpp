/*
 * Judges a redirect address by its scheme and host and appends results to it. allowed cuts the
 * authority out of the lowercased address, strips the port through hostOf and compares what is
 * left. withQuery and withFragment only join text, without checking or encoding it, so a caller
 * has to ask allowed first.
 */
#include "RedirectCheck.h"

#include <algorithm>
#include <cctype>

namespace tribolan::server {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host part of "host:port", "[v6]:port" or "host".
std::string hostOf(const std::string& authority) {
    // An IPv6 host contains colons itself, so it is cut at its bracket: "[::1]:8080" gives
    // "[::1]". An unclosed bracket gives an empty host, which allowed refuses.
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

} // namespace

bool RedirectCheck::allowed(const std::string& uri, const std::string& requestHost) {
    std::string text = lower(uri);
    std::size_t start;
    if (text.rfind("http://", 0) == 0) {
        start = 7;
    } else if (text.rfind("https://", 0) == 0) {
        start = 8;
    } else {
        return false;
    }
    std::size_t end = text.find_first_of("/?#", start);
    std::string authority =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // With a user part, as in "localhost:1@other", hostOf would return localhost while a browser
    // goes to other.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    for (char c : uri) {
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return false; // no blanks or controls
    }
    std::string host = hostOf(authority);
    if (host.empty()) return false;
    // Ports are ignored on both sides: a request that came to box:9000 also allows a redirect to
    // port 3000 on box.
    return isLoopback(host) || host == hostOf(lower(requestHost));
}

std::string RedirectCheck::withQuery(const std::string& uri, const std::string& query) {
    std::size_t hash = uri.find('#');
    std::string base = uri.substr(0, hash);
    std::string fragment = hash == std::string::npos ? "" : uri.substr(hash);
    // With the query "code=5", "cb" becomes "cb?code=5" and "cb?a=1#x" becomes "cb?a=1&code=5#x".
    char joiner = base.find('?') == std::string::npos ? '?' : '&';
    if (!base.empty() && (base.back() == '?' || base.back() == '&')) return base + query + fragment;
    return base + joiner + query + fragment;
}

std::string RedirectCheck::withFragment(const std::string& uri, const std::string& fragment) {
    return uri.substr(0, uri.find('#')) + "#" + fragment;
}

} // namespace tribolan::server
