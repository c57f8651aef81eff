/*
 * Runs one login at a time, from the authorization page to the access token. start() draws the
 * verifier and state, makes the receiver listen and opens the browser; poll() drives the receiver,
 * which calls onRedirect() to check the state and post the code. The token reply arrives through
 * the HTTP client's own poll(), so the caller has to drive both. A set onResult_ marks a login
 * under way, and finish() clears it with the verifier and state before reporting.
 */
#include "platform/net/OAuthCodeGrant.h"

#include "platform/log/TraceLog.h"
#include "platform/net/UrlCodec.h"

#include <nlohmann/json.hpp>

namespace tribolan {
namespace {

constexpr size_t kVerifierLength = 64;

OAuthResult failure(std::string code, std::string message) {
    OAuthResult result;
    result.errorCode = std::move(code);
    result.errorMessage = std::move(message);
    return result;
}

// Error fields need not be strings: a numeric 400 becomes the text "400", where asking for a
// string directly would throw.
std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

OAuthCodeGrant::OAuthCodeGrant(OAuthSettings settings, HttpClient& http, OpenUrl openUrl,
                               LoopbackRedirectReceiver& receiver, Pkce::RandomSource random)
    : settings_(std::move(settings)), http_(http), openUrl_(std::move(openUrl)),
      receiver_(receiver), random_(std::move(random)) {}

OAuthCodeGrant::~OAuthCodeGrant() {
    cancel();
}

void OAuthCodeGrant::start(ResultHandler onResult) {
    cancel();
    onResult_ = std::move(onResult);
    // isActive() goes by onResult_, so an empty handler is replaced by one that does nothing;
    // otherwise onRedirect() would ignore the redirect.
    if (!onResult_) onResult_ = [](const OAuthResult&) {};
    verifier_ = Pkce::makeVerifier(kVerifierLength, random_);
    state_ = Pkce::makeState(random_);

    if (!receiver_.listen([this](const RedirectResult& redirect) { onRedirect(redirect); })) {
        // Held for the next poll(), so that the handler does not run inside start().
        pending_ = failure(kLoopbackUnavailable, receiver_.error());
        return;
    }
    // Kept because the token request has to repeat the redirect_uri of the authorization request
    // exactly.
    redirectUri_ = receiver_.redirectUri();
    if (!openUrl_) {
        // The receiver is already listening by now, but no browser will be sent to it.
        receiver_.close();
        pending_ = failure(kBrowserUnavailable, "No way to open the browser.");
        return;
    }
    TraceLog::write("OAuthCodeGrant: opening the authorization page in the browser");
    openUrl_(authorizationUrl());
}

std::string OAuthCodeGrant::authorizationUrl() const {
    const QueryPairs query = {
        {"response_type", "code"},
        {"client_id", settings_.clientId},
        {"redirect_uri", redirectUri_},
        {"scope", settings_.scope},
        {"state", state_},
        {"code_challenge", Pkce::challengeS256(verifier_)},
        {"code_challenge_method", "S256"},
    };
    std::string url = settings_.authorizationEndpoint;
    // An endpoint that already carries a query, such as one ending in "?a=b", is continued with
    // '&'; otherwise the first pair gets '?' and the later ones '&'.
    char separator = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : query) {
        url += separator;
        url += key + "=" + UrlCodec::encodeURIComponent(value);
        separator = '&';
    }
    return url;
}

void OAuthCodeGrant::poll() {
    receiver_.poll();
    if (pending_) {
        // Moved out and reset before finish(), whose handler may call start() and set pending_
        // anew.
        OAuthResult result = std::move(*pending_);
        pending_.reset();
        finish(std::move(result));
    }
}

void OAuthCodeGrant::cancel() {
    // The request's callbacks hold this object, so it is withdrawn before the grant goes away; ids
    // start at 1, which leaves 0 to mean none.
    if (tokenRequest_ != 0) http_.cancel(tokenRequest_);
    tokenRequest_ = 0;
    // The receiver is borrowed, so a grant with no login under way leaves it alone.
    if (onResult_) receiver_.close();
    onResult_ = nullptr;
    pending_.reset();
    verifier_.clear();
    state_.clear();
}

void OAuthCodeGrant::onRedirect(const RedirectResult& redirect) {
    if (!isActive()) return;
    // Checked first, so that a page elsewhere cannot end this login with a made-up error.
    if (redirect.state.empty() || redirect.state != state_) {
        finish(failure(kStateMismatch, "The redirect does not belong to this login."));
        return;
    }
    if (!redirect.error.empty()) {
        // The provider's code is passed on unchanged and doubles as the message when no
        // description came.
        finish(failure(redirect.error, redirect.errorDescription.empty()
                                           ? redirect.error
                                           : redirect.errorDescription));
        return;
    }

    TraceLog::write("OAuthCodeGrant: exchanging the authorization code");
    // The verifier goes out here, so that the provider can hash it and compare it with the
    // challenge it received earlier.
    HttpRequest request = HttpRequest::postForm(settings_.tokenEndpoint,
                                                {
                                                    {"grant_type", "authorization_code"},
                                                    {"code", redirect.code},
                                                    {"redirect_uri", redirectUri_},
                                                    {"client_id", settings_.clientId},
                                                    {"client_secret", settings_.clientSecret},
                                                    {"code_verifier", verifier_},
                                                });
    request.headers.emplace_back("Accept", "application/json");
    tokenRequest_ = http_.send(
        std::move(request),
        [this](const HttpResponse& response) {
            // Cleared first, since the request is over and cancel() has nothing left to withdraw.
            tokenRequest_ = 0;
            onTokenReply(response);
        },
        [this](const HttpFailure& failed) {
            tokenRequest_ = 0;
            finish(failure(kNetworkError, failed.message));
        });
}

void OAuthCodeGrant::onTokenReply(const HttpResponse& response) {
    const std::string status = "HTTP " + std::to_string(response.status);
    // With exceptions turned off by the last argument, malformed text yields a discarded value;
    // the test below also turns away valid JSON that is not an object, such as an array.
    nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        finish(failure(kInvalidReply, "The token endpoint answered " + status + " without JSON."));
        return;
    }
    // Looked at before the status, so a 400 carrying "invalid_grant" reports that code instead of
    // kInvalidReply, and a 200 carrying an error still fails.
    if (reply.contains("error")) {
        std::string code = textOf(reply["error"]);
        auto description = reply.find("error_description");
        finish(failure(code, description != reply.end() ? textOf(*description) : code));
        return;
    }
    auto token = reply.find("access_token");
    bool success = response.status >= 200 && response.status < 300;
    // The type is tested before the text is read, because get() would throw on a token that is a
    // number or null.
    if (!success || token == reply.end() || !token->is_string() ||
        token->get<std::string>().empty()) {
        finish(failure(kInvalidReply,
                       "The token endpoint answered " + status + " without an access token."));
        return;
    }
    OAuthResult result;
    result.accessToken = token->get<std::string>();
    finish(std::move(result));
}

void OAuthCodeGrant::finish(OAuthResult result) {
    TraceLog::write(result.errorCode.empty() ? "OAuthCodeGrant: access token received"
                                             : "OAuthCodeGrant: login failed: " + result.errorCode);
    // Emptied before the call, so that isActive() is already false inside the handler and a new
    // start() there keeps its own handler.
    ResultHandler handler = std::move(onResult_);
    onResult_ = nullptr;
    tokenRequest_ = 0;
    verifier_.clear();
    state_.clear();
    // Last: the handler may start another login or destroy this grant.
    if (handler) handler(result);
}

} // namespace tribolan
