// The stand-in Facebook and Google providers: their pages, redirects, the Graph reply, the
// PKCE-checked token exchange and the profile GoogleSignUpExtendedInfo then returns.

#include "FakeGoogle.h"
#include "ServerTestHarness.h"
#include "UrlEncoding.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

using nlohmann::json;
using testing::ServerTestHarness;

// A 43-character verifier, the shortest that PKCE allows. CryptoTest.cpp checks its challenge
// against the published value, so challengeOf can be relied on here to build requests.
const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// The tests read the 302 reply and its Location themselves and do not follow it, so nothing has to
// listen at this address.
const std::string kRedirect = "http://127.0.0.1:53682/callback";

// The value of key in a "a=1&b=2" text (a query or a fragment), decoded.
std::string valueIn(const std::string& pairs, const std::string& key) {
    auto fields = UrlEncoding::parseForm(pairs);
    auto found = fields.find(key);
    // A missing key and an empty value both come back as empty text, so callers that need a token
    // or code check that it is not empty.
    return found == fields.end() ? "" : found->second;
}

class FakeProvidersTest : public ::testing::Test {
protected:
    void SetUp() override { harness.start(); }

    std::string serverAddress() const {
        // SetUp has already started the harness, so the port is known when a test asks for it.
        return "http://127.0.0.1:" + std::to_string(harness.port());
    }

    // Runs the Google consent page's form; returns the Location of the redirect.
    std::string googleConsent(const std::string& action, const std::string& name,
                              const std::string& email, const std::string& state = "estado-123") {
        // The form repeats the whole authorization request and adds the user's choice, name and
        // e-mail. The challenge is made from kVerifier, which is what lets exchange() succeed with
        // its default verifier.
        auto reply = harness.client()->Post(
            "/tribolan/fake/google/o/oauth2/auth",
            httplib::Params{{"client_id", "tribolan-app"},
                            {"redirect_uri", kRedirect},
                            {"response_type", "code"},
                            {"scope", "email profile"},
                            {"state", state},
                            {"code_challenge", FakeGoogle::challengeOf(kVerifier)},
                            {"code_challenge_method", "S256"},
                            {"action", action},
                            {"name", name},
                            {"email", email}});
        EXPECT_TRUE(reply);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so a lost connection is recorded by EXPECT and left by hand before reply is
        // read.
        if (!reply) return "";
        EXPECT_EQ(reply->status, 302) << reply->body;
        return reply->get_header_value("Location");
    }

    // The defaults make a request that the server accepts for a fresh code; a test that expects a
    // refusal replaces only the verifier or the secret. The redirect address is the same one the
    // consent request used.
    httplib::Result exchange(const std::string& code, const std::string& verifier = kVerifier,
                             const std::string& secret = "segredo-de-teste") {
        return harness.client()->Post("/tribolan/fake/google/o/oauth2/token",
                                      httplib::Params{{"grant_type", "authorization_code"},
                                                      {"code", code},
                                                      {"redirect_uri", kRedirect},
                                                      {"client_id", "tribolan-app"},
                                                      {"client_secret", secret},
                                                      {"code_verifier", verifier}});
    }

    std::string codeFrom(const std::string& location) {
        // rfind with position 0 tests for a prefix: the address must be exactly the registered
        // callback followed by "?", with the parameters after it.
        EXPECT_EQ(location.rfind(kRedirect + "?", 0), 0u) << location;
        return valueIn(location.substr(location.find('?') + 1), "code");
    }

    ServerTestHarness harness;
};

TEST_F(FakeProvidersTest, FacebookDialogLoginGraphAndSignUp) {
    // The dialog has to return to a page of this same server; the next test shows that another
    // host is refused.
    const std::string success =
        serverAddress() + "/tribolan/fake/facebook/connect/login_success.html";
    // The empty Headers argument selects the overload of Get that takes Params and builds the
    // encoded query from them.
    auto dialog = harness.client()->Get("/tribolan/fake/facebook/dialog/oauth",
                                        httplib::Params{{"client_id", "123456789012345"},
                                                        {"display", "touch"},
                                                        {"response_type", "token"},
                                                        {"scope", "public_profile,email"},
                                                        {"redirect_uri", success}},
                                        httplib::Headers{});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->status, 200);
    // The page must offer both fields and both choices, since the form post below sends what a
    // user would enter there.
    for (const char* piece : {"<form", "name=\"name\"", "name=\"email\"", "Entrar", "Cancelar"}) {
        EXPECT_NE(dialog->body.find(piece), std::string::npos) << piece;
    }

    auto submit = harness.client()->Post("/tribolan/fake/facebook/dialog/oauth",
                                         httplib::Params{{"redirect_uri", success},
                                                         {"action", "allow"},
                                                         {"name", "Maria da Silva Souza"},
                                                         {"email", "maria@exemplo.com"}});
    ASSERT_TRUE(submit);
    ASSERT_EQ(submit->status, 302);
    std::string location = submit->get_header_value("Location");
    // The token must come after "#", not in a query: a browser keeps the fragment to itself and
    // does not send it to the server with the next page request.
    ASSERT_EQ(location.rfind(success + "#", 0), 0u) << location;
    std::string fragment = location.substr(location.find('#') + 1);
    std::string token = valueIn(fragment, "access_token");
    EXPECT_FALSE(token.empty());
    // Fragment values are text, so the lifetime is compared as a string, whereas Google's JSON
    // reply further down gives it as a number.
    EXPECT_EQ(valueIn(fragment, "expires_in"), "3600");

    auto page = harness.client()->Get("/tribolan/fake/facebook/connect/login_success.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    auto me = harness.client()->Get(
        "/tribolan/fake/graph/v2.3/me",
        httplib::Params{{"fields", "id,first_name,last_name,email"}, {"access_token", token}},
        httplib::Headers{});
    json profile = ServerTestHarness::checked(me, 200);
    EXPECT_EQ(profile["first_name"], "Maria");
    // The name is split at its first blank: "Maria" becomes the first name and all the rest, "da
    // Silva Souza", the last name.
    EXPECT_EQ(profile["last_name"], "da Silva Souza");
    EXPECT_EQ(profile["email"], "maria@exemplo.com");
    // The id is sent as text even though it identifies an account, so the reader must not expect a
    // number.
    EXPECT_TRUE(profile["id"].is_string());
    EXPECT_FALSE(profile["id"].get<std::string>().empty());

    // A token that no dialog issued must give an error object with status 400 and no profile.
    auto bad =
        harness.client()->Get("/tribolan/fake/graph/v2.3/me",
                              httplib::Params{{"access_token", "inventado"}}, httplib::Headers{});
    EXPECT_TRUE(ServerTestHarness::checked(bad, 400).contains("error"));

    // The same token has already served the profile request, so it stays valid for more than one
    // use, unlike a Google code.
    EXPECT_EQ(harness.get("FacebookSignUp", {{"accessToken", token}})["code"], 0);

    // The token never reaches the log.
    for (const std::string& line : harness.logLines())
        EXPECT_EQ(line.find(token), std::string::npos);
}

TEST_F(FakeProvidersTest, FacebookCancelAndForeignRedirects) {
    const std::string success =
        serverAddress() + "/tribolan/fake/facebook/connect/login_success.html";
    auto cancel =
        harness.client()->Post("/tribolan/fake/facebook/dialog/oauth",
                               httplib::Params{{"redirect_uri", success}, {"action", "cancel"}});
    ASSERT_TRUE(cancel);
    ASSERT_EQ(cancel->status, 302);
    // A refusal goes back over the same redirect as a grant, with the error in the fragment where
    // the token would be.
    EXPECT_EQ(cancel->get_header_value("Location"),
              success + "#error=access_denied&error_reason=user_denied");

    auto foreign = harness.client()->Get(
        "/tribolan/fake/facebook/dialog/oauth",
        httplib::Params{{"response_type", "token"}, {"redirect_uri", "https://evil.example.com/x"}},
        httplib::Headers{});
    ASSERT_TRUE(foreign);
    // The answer is a plain 400 and not a redirect, because a redirect would itself send the
    // browser to the foreign address.
    EXPECT_EQ(foreign->status, 400);
}

TEST_F(FakeProvidersTest, GoogleGrantWithPkceGivesTheProfile) {
    auto page = harness.client()->Get(
        "/tribolan/fake/google/o/oauth2/auth",
        httplib::Params{{"client_id", "tribolan-app"},
                        {"redirect_uri", kRedirect},
                        {"response_type", "code"},
                        {"scope", "email"},
                        {"state", "abc"},
                        {"code_challenge", FakeGoogle::challengeOf(kVerifier)},
                        {"code_challenge_method", "S256"}},
        httplib::Headers{});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    for (const char* piece : {"<form", "name=\"name\"", "name=\"email\"", "Permitir", "Negar"}) {
        EXPECT_NE(page->body.find(piece), std::string::npos) << piece;
    }

    // The accented name travels through form encoding, the server and JSON, and must come out
    // unchanged in the profile below.
    std::string location = googleConsent("allow", "João Souza", "joao@exemplo.com");
    // (cpp-httplib's client decodes a Location header, so the state is kept to plain characters.)
    EXPECT_EQ(valueIn(location.substr(location.find('?') + 1), "state"), "estado-123");
    std::string code = codeFrom(location);
    ASSERT_FALSE(code.empty());

    // From here the code is traded for an access token, and that token, not the code, opens the
    // profile.
    json token = ServerTestHarness::checked(exchange(code), 200);
    EXPECT_EQ(token["token_type"], "Bearer");
    EXPECT_EQ(token["expires_in"], 3600);
    std::string accessToken = token["access_token"];
    ASSERT_FALSE(accessToken.empty());

    json profile = harness.get("GoogleSignUpExtendedInfo", {{"token", accessToken}, {"t", "1"}});
    EXPECT_EQ(profile["NAME"], "João Souza");
    EXPECT_EQ(profile["EMAIL"], "joao@exemplo.com");
    EXPECT_TRUE(profile.contains("SEX"));
    std::string userId = profile["USER_ID"];
    EXPECT_FALSE(userId.empty());

    // The same e-mail keeps its id; an empty name gives an empty NAME (no Google+ profile).
    std::string again = ServerTestHarness::checked(
        exchange(codeFrom(googleConsent("allow", "", "JOAO@exemplo.com"))), 200)["access_token"];
    json noProfile = harness.get("GoogleSignUpExtendedInfo", {{"token", again}});
    EXPECT_EQ(noProfile["NAME"], "");
    // The e-mail was typed with JOAO in capitals this time, so the id must not depend on letter
    // case, nor on the name, which also changed.
    EXPECT_EQ(noProfile["USER_ID"], userId);

    // Checked last, after the code, the token and the secret have all passed through the server,
    // so that the log covers the whole flow.
    for (const std::string& line : harness.logLines()) {
        EXPECT_EQ(line.find(code), std::string::npos) << line;
        EXPECT_EQ(line.find(accessToken), std::string::npos) << line;
        EXPECT_EQ(line.find("segredo-de-teste"), std::string::npos) << line;
    }
}

TEST_F(FakeProvidersTest, GoogleTokenExchangeChecksVerifierSecretAndSingleUse) {
    // Every refusal must look the same, status 400 with invalid_grant, whether the verifier, the
    // secret, the code or the grant type was wrong.
    auto refused = [&](const httplib::Result& reply) {
        EXPECT_EQ(ServerTestHarness::checked(reply, 400)["error"], "invalid_grant");
    };
    // Each attempt gets a new code, so the refusal can only come from the one altered value and
    // not from a spent code. This verifier has a valid length, 53 characters; it fails because its
    // hash does not match the challenge.
    refused(exchange(codeFrom(googleConsent("allow", "Ana", "ana@exemplo.com")),
                     "outro-verificador-outro-verificador-outro-verificador"));
    refused(exchange(codeFrom(googleConsent("allow", "Ana", "ana@exemplo.com")), kVerifier,
                     "segredo-errado"));
    refused(exchange("codigo-inventado"));
    std::string code = codeFrom(googleConsent("allow", "Ana", "ana@exemplo.com"));
    // The first exchange must succeed, or the refusal of the second would say nothing about single
    // use.
    ServerTestHarness::checked(exchange(code), 200);
    refused(exchange(code)); // a code works once
    auto wrongGrant = harness.client()->Post("/tribolan/fake/google/o/oauth2/token",
                                             httplib::Params{{"grant_type", "password"}});
    refused(wrongGrant);
}

TEST_F(FakeProvidersTest, GoogleDenialAndBadAuthorizationRequests) {
    std::string denied = googleConsent("deny", "", "", "s1");
    // The whole address is compared: on a denial the state still goes back, so that the caller can
    // match the answer to its request.
    EXPECT_EQ(denied, kRedirect + "?error=access_denied&state=s1");

    // The base request, from which each round of the loop changes a single parameter, so a 400
    // points to that parameter.
    const httplib::Params good{{"client_id", "tribolan-app"},
                               {"redirect_uri", kRedirect},
                               {"response_type", "code"},
                               {"state", "s"},
                               {"code_challenge", FakeGoogle::challengeOf(kVerifier)},
                               {"code_challenge_method", "S256"}};
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"redirect_uri", "https://evil.example.com/cb"},
             {"response_type", "token"},
             {"code_challenge_method", "plain"},
             {"code_challenge", "curto"},
             {"client_id", ""}}) {
        httplib::Params params = good;
        // Params is a multimap: without the erase, emplace would add a second value beside the
        // good one instead of replacing it.
        params.erase(key);
        params.emplace(key, value);
        auto reply = harness.client()->Get("/tribolan/fake/google/o/oauth2/auth", params,
                                           httplib::Headers{});
        ASSERT_TRUE(reply);
        // All of these are refused on the spot. For the foreign redirect_uri this is essential,
        // since no answer may be sent there; "curto" has 5 characters where an S256 challenge has
        // 43.
        EXPECT_EQ(reply->status, 400) << key << "=" << value;
    }
}

} // namespace
} // namespace tribolan::server
