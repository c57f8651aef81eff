#pragma once
// OAuthCodeGrant: a login with an OAuth 2.0 provider by the authorisation-code grant in
// the system browser, with a loopback redirect (RFC 8252) and PKCE (RFC 7636). start()
// opens the provider's authorisation page with a fresh state and code challenge; the
// receiver catches the browser's redirect; a matching state lets the code be exchanged
// at the token endpoint for an access token. Every way of ending (token, refusal, state
// mismatch, bad reply, network failure) reports exactly one result, from poll() or from
// the HTTP client's poll(), never from start(). The client secret, the code and the token
// never reach the trace log. The HTTP client and the receiver must outlive the grant.

#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackRedirectReceiver.h"
#include "platform/net/OAuthResult.h"
#include "platform/net/OAuthSettings.h"
#include "platform/net/Pkce.h"

#include <functional>
#include <optional>
#include <string>

namespace tribolan {

class OAuthCodeGrant {
public:
    using ResultHandler = std::function<void(const OAuthResult&)>;
    using OpenUrl = std::function<void(const std::string&)>;

    // Error codes of the grant itself; the provider's own ("access_denied",
    // "invalid_grant", ...) are passed on as they come.
    static constexpr const char* kStateMismatch = "state_mismatch";
    static constexpr const char* kInvalidReply = "invalid_reply";
    static constexpr const char* kNetworkError = "network_error";
    static constexpr const char* kLoopbackUnavailable = "loopback_unavailable";
    static constexpr const char* kBrowserUnavailable = "browser_unavailable";

    OAuthCodeGrant(OAuthSettings settings, HttpClient& http, OpenUrl openUrl,
                   LoopbackRedirectReceiver& receiver, Pkce::RandomSource random = {});
    ~OAuthCodeGrant();
    OAuthCodeGrant(const OAuthCodeGrant&) = delete;
    OAuthCodeGrant& operator=(const OAuthCodeGrant&) = delete;

    /// Begins a login (dropping one under way, without its result) and opens the browser.
    void start(ResultHandler onResult);

    /// Once per frame: drives the redirect receiver.
    void poll();

    /// Abandons the login under way; its result is never reported.
    void cancel();

    /// From start() until the result has been reported or cancel().
    bool isActive() const { return static_cast<bool>(onResult_); }

    /// The authorisation page address for the present state and challenge.
    std::string authorizationUrl() const;

private:
    void onRedirect(const RedirectResult& redirect);
    void onTokenReply(const HttpResponse& response);
    void finish(OAuthResult result);

    OAuthSettings settings_;
    HttpClient& http_;
    OpenUrl openUrl_;
    LoopbackRedirectReceiver& receiver_;
    Pkce::RandomSource random_;

    ResultHandler onResult_;
    std::string verifier_;
    std::string state_;
    std::string redirectUri_;
    HttpClient::RequestId tokenRequest_ = 0;
    std::optional<OAuthResult> pending_; // a result to report at the next poll()
};

} // namespace tribolan
