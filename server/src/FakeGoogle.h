#pragma once
// FakeGoogle: a stand-in for Google's OAuth 2.0 authorization-code grant with PKCE, so the
// Google login can be tried on one machine. Under /tribolan/fake/google:
//
//   GET  o/oauth2/auth?client_id&redirect_uri&response_type=code&scope&state
//        &code_challenge&code_challenge_method=S256
//        a page asking for a name and an e-mail, with "Permitir" and "Negar";
//   POST o/oauth2/auth    the form: 302 to redirect_uri?code=C&state=S, or
//        redirect_uri?error=access_denied&state=S on "Negar";
//   POST o/oauth2/token   form grant_type=authorization_code, code, redirect_uri, client_id,
//        client_secret, code_verifier: {"access_token", "token_type": "Bearer",
//        "expires_in": 3600} when the code is one of ours, unused, unexpired, issued for that
//        client and redirect address, the secret is the configured one and
//        BASE64URL(SHA-256(code_verifier)) is the challenge; 400 {"error": "invalid_grant"}
//        otherwise.
//
// The access token then works with GoogleSignUpExtendedInfo. A name left empty on the page
// gives an empty NAME there (an account without a Google+ profile).

#include "Routes.h"
#include "SocialProfiles.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tribolan::server {

class FakeGoogle {
public:
    FakeGoogle(SocialProfiles& profiles, std::string clientSecret);

    void registerRoutes(Routes& routes);

    /// BASE64URL(SHA-256(verifier)), without padding (RFC 7636, S256).
    static std::string challengeOf(const std::string& verifier);

private:
    struct PendingCode {
        std::string clientId;
        std::string redirectUri;
        std::string challenge;
        SocialProfile profile;
        std::chrono::steady_clock::time_point expires;
    };

    std::string exchange(const RequestParams& params);

    SocialProfiles& profiles_;
    std::string clientSecret_;
    std::mutex mutex_;
    std::map<std::string, PendingCode> codes_;
};

} // namespace tribolan::server
