/*
 * Chooses the base address for links: the configured URL first, then a plausible Host header, then
 * the listening address.
 */
#include "PublicAddress.h"

#include <httplib.h>

namespace tribolan::server {

PublicAddress::PublicAddress(std::string publicUrl, std::string host, int port)
    : publicUrl_(std::move(publicUrl)), host_(std::move(host)), port_(port) {}

// Characters such as '/', '@', spaces and quotes are refused, since baseFor puts the value
// straight into a URL.
bool PublicAddress::plausibleHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

std::string PublicAddress::listeningBase() const {
    std::string host = host_;
    if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port_) + kBasePath;
}

std::string PublicAddress::baseFor(const httplib::Request& request) const {
    // Returned as it stands: kBasePath is not added, so the configured URL must already include
    // it.
    if (!publicUrl_.empty()) return publicUrl_;
    std::string host = request.get_header_value("Host");
    if (!plausibleHost(host)) return listeningBase();
    return "http://" + host + kBasePath;
}

std::string PublicAddress::absoluteReference(const std::string& url, const std::string& base) {
    if (url.rfind("/docs/", 0) == 0) return base + url;
    return url;
}

} // namespace tribolan::server
