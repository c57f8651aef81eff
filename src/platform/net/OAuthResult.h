#pragma once
// OAuthResult: how an OAuth login ended.

#include <string>

namespace tribolan {

/// A token, or an error code (the provider's, or one of OAuthCodeGrant's own) with a
/// message.
struct OAuthResult {
    std::string accessToken;
    std::string errorCode;
    std::string errorMessage;

    bool ok() const { return errorCode.empty() && errorMessage.empty() && !accessToken.empty(); }
};

} // namespace tribolan
