/*
 * Plays Google's side of a login in which the browser receives a short-lived code and the client
 * trades it for an access token. The GET page and its form run the same request checks; an
 * approved form stores the profile in codes_ with the client, redirect address and challenge it
 * was made for, and redirects with the code. The token route takes that entry out again, compares
 * the client's parameters with it, and only then has SocialProfiles issue a token. Requests may
 * run on several threads, so codes_ is touched only under mutex_.
 */
#include "FakeGoogle.h"

#include "Base64.h"
#include "HttpReply.h"
#include "PasswordHasher.h"
#include "RedirectCheck.h"
#include "RequestError.h"
#include "SecureRandom.h"
#include "Sha256.h"
#include "UrlEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {
namespace {

constexpr const char* kBase = "/tribolan/fake/google/o/oauth2";
// Counted from the form's approval to the token request.
constexpr std::chrono::minutes kCodeLifetime{10};

// The request values that must survive from the page to its form; consentPage writes them out as
// hidden fields and checkedAuthRequest reads them back.
struct AuthRequest {
    std::string clientId;
    std::string redirectUri;
    std::string state;
    std::string scope;
    std::string challenge;
};

// Checks the authorization request (the page's query, or the form it posts back).
AuthRequest checkedAuthRequest(const httplib::Request& request, const RequestParams& params) {
    AuthRequest auth;
    auth.clientId = params.nonEmptyText("client_id");
    auth.redirectUri = params.nonEmptyText("redirect_uri");
    // Checked before any redirect is made, so an address that is refused gets an error reply and
    // never a redirect.
    if (!RedirectCheck::allowed(auth.redirectUri, request.get_header_value("Host"))) {
        throw RequestError::badRequest("redirect_uri must be a loopback address");
    }
    if (params.text("response_type") != "code") {
        throw RequestError::badRequest("response_type must be code");
    }
    if (params.text("code_challenge_method") != "S256") {
        throw RequestError::badRequest("code_challenge_method must be S256");
    }
    auth.challenge = params.nonEmptyText("code_challenge");
    // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits per Base64 character that is 43
    // characters without padding, so a shorter value cannot be an S256 challenge.
    if (auth.challenge.size() < 43 || auth.challenge.size() > 128) {
        throw RequestError::badRequest("code_challenge has the wrong length");
    }
    // State and scope are optional; a request without a state still gets "state=" with an empty
    // value in the redirect.
    auth.state = params.optionalText("state").value_or("");
    auth.scope = params.optionalText("scope").value_or("");
    return auth;
}

std::string hidden(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + HttpReply::escapeHtml(value) +
           "\">";
}

// Writes response_type and code_challenge_method as constants because checkedAuthRequest accepts
// only these values, and the form must pass the same checks when it comes back. The relative
// action "auth" leads to the POST route at the page's own path.
std::string consentPage(const AuthRequest& auth) {
    return "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>Fazer login com o Google</title><style>"
           "body{font-family:sans-serif;background:#f1f3f4;margin:0}"
           "main{max-width:420px;margin:40px auto;background:#fff;padding:24px;border-radius:8px}"
           "h1{font-size:22px}label{display:block;margin:12px 0 4px}"
           "input{width:100%;padding:8px;box-sizing:border-box}"
           "button{margin:16px 8px 0 0;padding:10px 18px;font-size:16px}"
           ".note{color:#777;font-size:12px}</style></head><body><main>"
           "<h1>Fazer login com o Google</h1><p>O Tribolan quer acessar o seu nome e o seu "
           "e-mail (página de teste local, não é o Google).</p>"
           "<form method=\"post\" action=\"auth\">" +
           hidden("client_id", auth.clientId) + hidden("redirect_uri", auth.redirectUri) +
           hidden("response_type", "code") + hidden("state", auth.state) +
           hidden("scope", auth.scope) + hidden("code_challenge", auth.challenge) +
           hidden("code_challenge_method", "S256") +
           "<label for=\"name\">Nome (deixe vazio para uma conta sem perfil Google+)</label>"
           "<input id=\"name\" name=\"name\" autocomplete=\"name\">"
           "<label for=\"email\">E-mail</label>"
           "<input id=\"email\" name=\"email\" type=\"email\" required>"
           "<button type=\"submit\" name=\"action\" value=\"allow\">Permitir</button>"
           "<button type=\"submit\" name=\"action\" value=\"deny\" formnovalidate>Negar</button>"
           "</form><p class=\"note\">Escopo: " +
           HttpReply::escapeHtml(auth.scope) + "</p></main></body></html>\n";
}

} // namespace

FakeGoogle::FakeGoogle(SocialProfiles& profiles, std::string clientSecret)
    : profiles_(profiles), clientSecret_(std::move(clientSecret)) {}

// The digest is raw bytes, so it is passed on with its explicit size; a zero byte inside it does
// not cut it short.
std::string FakeGoogle::challengeOf(const std::string& verifier) {
    Sha256::Digest digest = Sha256::hash(verifier);
    return Base64::encodeUrlNoPadding(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

void FakeGoogle::registerRoutes(Routes& routes) {
    routes.get(std::string(kBase) + "/auth",
               [](const httplib::Request& request, httplib::Response& response,
                  const RequestParams& params) {
                   HttpReply::html(response, consentPage(checkedAuthRequest(request, params)));
               });

    routes.post(std::string(kBase) + "/auth", [this](const httplib::Request& request,
                                                     httplib::Response& response,
                                                     const RequestParams& params) {
        AuthRequest auth = checkedAuthRequest(request, params);
        std::string state = "state=" + UrlEncoding::encodeComponent(auth.state);
        // Anything but "allow" counts as a refusal, though a missing action is taken as "allow".
        // This comes before the e-mail check because "Negar" submits the form without validation.
        if (params.optionalText("action").value_or("allow") != "allow") {
            HttpReply::redirect(response, RedirectCheck::withQuery(auth.redirectUri,
                                                                   "error=access_denied&" + state));
            return;
        }
        std::string email = params.trimmedText("email");
        if (email.empty()) throw RequestError::badRequest("an e-mail address is needed");
        SocialProfile profile{SocialProfiles::stableId(SocialProfiles::Provider::Google, email),
                              params.trimmedText("name"), email};
        // The prefix comes from SocialProfiles; the rest is drawn at random for each approval, so
        // approving twice for one address gives two separate codes.
        std::string code = SocialProfiles::kGoogleCodePrefix + SecureRandom::token(24);
        {
            std::lock_guard lock(mutex_);
            auto now = std::chrono::steady_clock::now();
            // Expired codes are cleared out only here, when a new one is stored. One that nobody
            // redeems therefore stays in the map until the next approval, and exchange() has to
            // test the expiry itself.
            std::erase_if(codes_, [&](const auto& entry) { return entry.second.expires <= now; });
            // The code is bound to the client, redirect address and challenge of this request, so
            // exchange() can insist on the same ones. The steady clock keeps the lifetime
            // unaffected by changes to the system time.
            codes_[code] = PendingCode{auth.clientId, auth.redirectUri, auth.challenge,
                                       std::move(profile), now + kCodeLifetime};
        }
        HttpReply::redirect(
            response,
            RedirectCheck::withQuery(auth.redirectUri,
                                     "code=" + UrlEncoding::encodeComponent(code) + "&" + state));
    });

    routes.post(
        std::string(kBase) + "/token",
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            std::string token = exchange(params);
            // exchange() reports each of its refusals as an empty string, so the client gets the
            // same invalid_grant whichever condition failed.
            if (token.empty()) {
                HttpReply::json(response, {{"error", "invalid_grant"}}, 400);
                return;
            }
            HttpReply::json(response, {{"access_token", token},
                                       {"token_type", "Bearer"},
                                       {"expires_in", SocialProfiles::kTokenLifetime.count()}});
        });
}

std::string FakeGoogle::exchange(const RequestParams& params) {
    // This return comes before the lookup, so a request with the wrong grant type does not use up
    // the code.
    if (params.optionalText("grant_type").value_or("") != "authorization_code") return "";
    std::string code = params.optionalText("code").value_or("");
    PendingCode pending;
    {
        // Finding and erasing happen under one lock, so of two simultaneous requests with the same
        // code only one gets the entry. The lock ends before the hashing and comparing, which work
        // on the local copy.
        std::lock_guard lock(mutex_);
        auto found = codes_.find(code);
        if (found == codes_.end()) return "";
        // A code is used once, whether the exchange then succeeds or not (RFC 6749 4.1.2).
        pending = std::move(found->second);
        codes_.erase(found);
    }
    bool valid =
        pending.expires > std::chrono::steady_clock::now() &&
        params.optionalText("client_id").value_or("") == pending.clientId &&
        params.optionalText("redirect_uri").value_or("") == pending.redirectUri &&
        PasswordHasher::equalsConstantTime(params.optionalText("client_secret").value_or(""),
                                           clientSecret_) &&
        PasswordHasher::equalsConstantTime(
            challengeOf(params.optionalText("code_verifier").value_or("")), pending.challenge);
    if (!valid) return "";
    // The profile typed on the page moves from the used code to the new token, which is what later
    // lookups go by.
    return profiles_.issue(SocialProfiles::Provider::Google, std::move(pending.profile));
}

} // namespace tribolan::server
