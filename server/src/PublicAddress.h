#pragma once
// PublicAddress: the server's base address as the game reached it ("http://HOST:PORT/tribolan"),
// into which reference paths "/docs/..." are turned. It is the configured public URL when one is
// set; otherwise it is built from the request's Host header (so a game on another machine gets
// addresses it can open), and from the listening address when the header is missing or odd.

#include <string>

namespace httplib {
struct Request;
}

namespace tribolan::server {

class PublicAddress {
public:
    static constexpr const char* kBasePath = "/tribolan";

    PublicAddress(std::string publicUrl, std::string host, int port);

    /// The base address for this request, without a trailing slash.
    std::string baseFor(const httplib::Request& request) const;

    /// The base address from the listening address alone.
    std::string listeningBase() const;

    /// A reference URL as sent to the game: "/docs/x" becomes base + "/docs/x", others unchanged.
    static std::string absoluteReference(const std::string& url, const std::string& base);

    /// True for a Host header value made only of host-name, address and port characters.
    static bool plausibleHost(const std::string& host);

private:
    std::string publicUrl_;
    std::string host_;
    int port_;
};

} // namespace tribolan::server
