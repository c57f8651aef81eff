#pragma once
// OAuthSettings: what a login with an OAuth provider needs to know of it. They come from
// the settings file; the client secret is never written to a log.

#include <string>

namespace tribolan {

struct OAuthSettings {
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string clientId;
    std::string clientSecret;
    std::string scope;
};

} // namespace tribolan
