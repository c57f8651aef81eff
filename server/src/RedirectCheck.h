#pragma once
// RedirectCheck: which redirect addresses the stand-in login providers send the player's
// browser to, and how the result is appended. Only http(s) addresses on a loopback host
// (localhost, 127.x.x.x, [::1]) or on the host the request itself came to are accepted, so a
// token or code never leaves the machines taking part in the test.

#include <string>

namespace tribolan::server {

class RedirectCheck {
public:
    /// True when uri may receive a redirect; requestHost is the request's Host header.
    static bool allowed(const std::string& uri, const std::string& requestHost);

    /// uri with "key=value&..." appended as its query ('?' or '&' as needed), before any fragment.
    static std::string withQuery(const std::string& uri, const std::string& query);

    /// uri (without its own fragment) followed by "#" and the fragment.
    static std::string withFragment(const std::string& uri, const std::string& fragment);
};

} // namespace tribolan::server
