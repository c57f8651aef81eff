/*
 * Runs whole OAuth authorisation code logins with PKCE against a fake provider on loopback, on a
 * single thread. The grant opens an authorisation URL, openInBrowser() reads its query and sends
 * the redirect to the receiver, and the grant then posts the code to tokenServer and reports an
 * OAuthResult. step() keeps this moving, so a test must go on calling it until its result has
 * come. Tests bend the provider through browserFollows, redirectQuery and tokenReply, and inspect
 * openedUrls, authQuery and page afterwards.
 */
#include "platform/net/OAuthCodeGrant.h"

#include "platform/log/TraceLog.h"
#include "platform/net/UrlCodec.h"
#include "platform/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {
namespace {

using test::CannedReply;
using test::LoopbackHttpServer;
using test::pollUntil;
using test::RecordedRequest;

// The slash has to be escaped in the redirect, decoded by the receiver and escaped again in the
// token request, so a slip on the way makes the token endpoint refuse it.
const char* const kCode = "4/0AfakeAuthCode";
const char* const kToken = "ya29.fakeAccessToken";
const char* const kSecret = "S3cr3tS3cr3tS3cr3tS3cr3t";

// Plays the provider: the browser function follows the authorisation page straight to the
// redirect (through the same HttpClient, so that everything stays on this thread), and the
// loopback server's token endpoint hands out a token only for the right code and verifier.
class OAuthCodeGrantTest : public ::testing::Test {
protected:
    // Only the token endpoint is a real server. The authorisation address is never fetched,
    // because openInBrowser() just parses the URL.
    OAuthSettings settings() const {
        return {"https://accounts.example.test/o/oauth2/auth", tokenServer.url("/o/oauth2/token"),
                "1234-abc.apps.example.test", kSecret,
                "https://www.example.test/auth/plus.profile.emails.read"};
    }

    // The grant works with the fixture's client and receiver, so polling http in step() also
    // carries its token request.
    std::unique_ptr<OAuthCodeGrant> makeGrant(OAuthSettings s) {
        return std::make_unique<OAuthCodeGrant>(
            std::move(s), http, [this](const std::string& url) { openInBrowser(url); }, receiver);
    }

    void openInBrowser(const std::string& url) {
        openedUrls.push_back(url);
        // Everything after the first "?" is the query. Without one, npos + 1 wraps round to 0 and
        // the whole URL would be parsed.
        authQuery = UrlCodec::parseQueryString(url.substr(url.find('?') + 1));
        std::string challenge = UrlCodec::find(authQuery, "code_challenge");
        std::string redirectUri = UrlCodec::find(authQuery, "redirect_uri");
        // The challenge and redirect address are captured by copy, because the handler runs after
        // this function has returned. Each opened page installs a new handler, so a token request
        // is checked against the latest login.
        tokenServer.setHandler("/o/oauth2/token", [=, this](const RecordedRequest& request) {
            // Read through this when the request arrives, so a canned reply set by the test
            // overrides all the checks below.
            if (tokenReply) return *tokenReply;
            QueryPairs form = UrlCodec::parseQueryString(request.body, true);
            // The redirect address must match the one on the authorisation page, and hashing the
            // verifier must give the challenge sent there. That ties the token request to the
            // login that opened the page.
            bool valid = UrlCodec::find(form, "grant_type") == "authorization_code" &&
                         UrlCodec::find(form, "code") == kCode &&
                         UrlCodec::find(form, "redirect_uri") == redirectUri &&
                         UrlCodec::find(form, "client_id") == "1234-abc.apps.example.test" &&
                         UrlCodec::find(form, "client_secret") == kSecret &&
                         Pkce::challengeS256(UrlCodec::find(form, "code_verifier")) == challenge;
            if (!valid)
                return CannedReply{400,
                                   R"({"error":"invalid_grant","error_description":"no"})",
                                   "application/json",
                                   {}};
            return CannedReply{200,
                               std::string(R"({"access_token":")") + kToken +
                                   R"(","expires_in":3599,"token_type":"Bearer"})",
                               "application/json; charset=utf-8",
                               {}};
        });
        // The URL has been recorded and the handler installed by now; only the redirect is left
        // out, as with a player who leaves the page open.
        if (!browserFollows) return;
        std::string state = UrlCodec::find(authQuery, "state");
        // The reply comes in a later step(), once the receiver has been polled. A failed request
        // sets browserDone too but leaves page untouched, so a test can tell that nobody answered.
        http.send(
            HttpRequest::get(redirectUri + "?" + redirectQuery(state)),
            [this](const HttpResponse& r) {
                page = r;
                browserDone = true;
            },
            [this](const HttpFailure&) { browserDone = true; });
    }

    void step(OAuthCodeGrant* grant) {
        // The receiver is not polled here, so the grant's own poll() has to serve the redirect.
        // The grant may be null once a test has dropped it, while http still has to be polled for
        // the browser's page.
        if (grant) grant->poll();
        http.poll();
        http.waitForActivity(5);
    }

    /// Starts the grant and polls until its result comes (or a few seconds pass).
    std::optional<OAuthResult> run(OAuthCodeGrant& grant) {
        std::optional<OAuthResult> result;
        grant.start([&](const OAuthResult& r) { result = r; });
        // A timeout is not checked here: result simply stays empty, and the caller asserts on it.
        pollUntil([&] { step(&grant); }, [&] { return result.has_value(); });
        return result;
    }

    LoopbackHttpServer tokenServer;
    HttpClient http;
    // Outlives the grants using it and http, since those are locals of the test bodies.
    LoopbackRedirectReceiver receiver;

    // How the fake provider behaves.
    bool browserFollows = true;
    // Builds the query of the redirect from the state of the login. This default is what a
    // provider sends after consent.
    std::function<std::string(const std::string& state)> redirectQuery =
        [](const std::string& state) {
            return "code=" + UrlCodec::encodeURIComponent(kCode) + "&state=" + state +
                   "&scope=email";
        };
    std::optional<CannedReply> tokenReply; // none: the verifying token endpoint

    // What it saw.
    std::vector<std::string> openedUrls;
    // Overwritten by each opened page, so values of an earlier login must be copied before the
    // next one starts.
    QueryPairs authQuery;
    std::optional<HttpResponse> page;
    bool browserDone = false;
};

TEST_F(OAuthCodeGrantTest, TheWholeGrantEndsWithTheAccessToken) {
    std::unique_ptr<OAuthCodeGrant> grant = makeGrant(settings());
    std::optional<OAuthResult> result;
    TraceLog::startCapture();
    // Captures the grant by reference and destroys it from inside its own callback, so the grant
    // must not touch its members after reporting.
    grant->start([&](const OAuthResult& r) {
        result = r;
        grant.reset(); // the login screen may drop the grant from its result
    });
    // Waits for both ends, because the token and the browser's page may finish in either order.
    // grant.get() is fetched anew each round, since it turns null once the result is in.
    ASSERT_TRUE(
        pollUntil([&] { step(grant.get()); }, [&] { return result.has_value() && browserDone; }));
    TraceLog::stopCapture();

    EXPECT_TRUE(result->ok()) << result->errorCode << ": " << result->errorMessage;
    EXPECT_EQ(result->accessToken, kToken);

    // The authorisation page was asked for with every parameter, in order, encoded.
    ASSERT_EQ(openedUrls.size(), 1u);
    const std::string& url = openedUrls[0];
    EXPECT_EQ(url.rfind("https://accounts.example.test/o/oauth2/auth?response_type=code&", 0), 0u)
        << url;
    EXPECT_NE(url.find("&scope=https%3A%2F%2Fwww.example.test%2Fauth%2Fplus.profile.emails.read&"),
              std::string::npos)
        << url;
    // Only the keys are compared here, because state and challenge have different values in each
    // login.
    std::vector<std::string> keys;
    for (const auto& [key, value] : authQuery)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"response_type", "client_id", "redirect_uri", "scope",
                                              "state", "code_challenge", "code_challenge_method"}));
    EXPECT_EQ(UrlCodec::find(authQuery, "client_id"), "1234-abc.apps.example.test");
    EXPECT_EQ(UrlCodec::find(authQuery, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(UrlCodec::find(authQuery, "code_challenge_method"), "S256");
    // A SHA-256 hash has 32 bytes, or 256 bits; base64url puts 6 bits in a character, which makes
    // 43 without padding.
    EXPECT_EQ(UrlCodec::find(authQuery, "code_challenge").size(), 43u);
    EXPECT_FALSE(UrlCodec::find(authQuery, "state").empty());

    // The token request: one POST with the fields in order; the browser saw the page.
    auto requests = tokenServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    QueryPairs form = UrlCodec::parseQueryString(requests[0].body, true);
    std::vector<std::string> fields;
    for (const auto& [key, value] : form)
        fields.push_back(key);
    EXPECT_EQ(fields, (std::vector<std::string>{"grant_type", "code", "redirect_uri", "client_id",
                                                "client_secret", "code_verifier"}));
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("Pronto!"), std::string::npos);

    // Nothing secret reached the trace log.
    std::string verifier = UrlCodec::find(form, "code_verifier");
    // The verifier is drawn at random, so it is taken from the recorded form, while the other
    // three are constants.
    for (const std::string& secret :
         {std::string(kSecret), std::string(kCode), std::string(kToken), verifier}) {
        EXPECT_FALSE(TraceLog::capturedContains(secret)) << secret;
    }
}

TEST_F(OAuthCodeGrantTest, EveryWayOfFailingGivesOneErrorResult) {
    struct Case {
        std::string name;
        std::function<std::string(const std::string&)> redirect; // empty: the code, as given
        std::optional<CannedReply> tokenReply;
        bool tokenEndpointDown;
        std::string errorCode;
        // Requests that must reach tokenServer: none when the redirect already fails, and none
        // when the endpoint is another, closed port.
        size_t tokenRequests;
    };
    // The first three rows fail at the redirect, the rest at the token request. The refusal
    // carries the right state, as a wrong or missing one gives state_mismatch. An error page that
    // is not JSON and JSON without a token both end as invalid_reply.
    const Case cases[] = {
        {"another state", [](const std::string& s) { return "code=x&state=" + s + "x"; },
         std::nullopt, false, "state_mismatch", 0},
        {"no state", [](const std::string&) { return std::string("code=x"); }, std::nullopt, false,
         "state_mismatch", 0},
        {"player refused",
         [](const std::string& s) {
             return "error=access_denied&error_description=O+usu%C3%A1rio+recusou&state=" + s;
         },
         std::nullopt, false, "access_denied", 0},
        {"token refused", nullptr,
         CannedReply{400,
                     R"({"error":"invalid_grant","error_description":"Code used."})",
                     "application/json",
                     {}},
         false, "invalid_grant", 1},
        {"html error page", nullptr,
         CannedReply{500, "<html><body>Erro</body></html>", "text/html", {}}, false,
         "invalid_reply", 1},
        {"json without token", nullptr,
         CannedReply{200, R"({"token_type":"Bearer"})", "application/json", {}}, false,
         "invalid_reply", 1},
        {"token endpoint down", nullptr, std::nullopt, true, "network_error", 0},
    };
    // Keeps the default, since the loop overwrites redirectQuery and rows without a function of
    // their own need it back.
    const auto followTheRules = redirectQuery;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        redirectQuery = c.redirect ? c.redirect : followTheRules;
        tokenReply = c.tokenReply;
        OAuthSettings s = settings();
        // Nobody listens on this port, so the connection is refused and tokenServer sees nothing.
        if (c.tokenEndpointDown)
            s.tokenEndpoint =
                "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/token";
        // The server counts over all rows, so each row compares the difference.
        size_t requestsBefore = tokenServer.requestCount();
        // Left over as true from the row before, it would let the wait end before this row's
        // browser is done.
        browserDone = false;

        auto grant = makeGrant(s);
        int reports = 0;
        std::optional<OAuthResult> result;
        grant->start([&](const OAuthResult& r) {
            ++reports;
            result = r;
        });
        ASSERT_TRUE(pollUntil([&] { step(grant.get()); },
                              [&] { return result.has_value() && browserDone; }));
        // Extra rounds after the result give a second, unwanted report the chance to show up.
        for (int i = 0; i < 5; ++i)
            step(grant.get());

        EXPECT_EQ(reports, 1);
        EXPECT_FALSE(result->ok());
        EXPECT_EQ(result->errorCode, c.errorCode);
        EXPECT_FALSE(result->errorMessage.empty());
        EXPECT_EQ(result->accessToken, "");
        EXPECT_EQ(tokenServer.requestCount() - requestsBefore, c.tokenRequests);
        EXPECT_FALSE(grant->isActive());
    }
}

TEST_F(OAuthCodeGrantTest, TheProvidersDescriptionBecomesTheMessage) {
    // The escapes decode to UTF-8 text: "+" becomes a space and %C3%A1 becomes "á".
    redirectQuery = [](const std::string& s) {
        return "error=access_denied&error_description=O+usu%C3%A1rio+recusou&state=" + s;
    };
    auto grant = makeGrant(settings());
    auto result = run(*grant);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->errorMessage, "O usuário recusou");
}

TEST_F(OAuthCodeGrantTest, CancelledGrantsReportNothing) {
    auto grant = makeGrant(settings());
    bool reported = false;
    auto report = [&](const OAuthResult&) { reported = true; };

    // Before the redirect: the browser finds nobody listening.
    grant->start(report);
    // The browser's request was already sent when the page was opened, so it now has to fail; page
    // stays empty and browserDone still becomes true.
    grant->cancel();
    EXPECT_FALSE(grant->isActive());
    ASSERT_TRUE(pollUntil([&] { step(grant.get()); }, [&] { return browserDone; }));
    EXPECT_FALSE(page);

    // During the token exchange: the request is dropped.
    tokenServer.setSilent(true);
    browserDone = false;
    grant->start(report);
    ASSERT_TRUE(pollUntil([&] { step(grant.get()); }, [&] { return browserDone; }));
    // The browser's own request has ended by now, so the one still open belongs to the grant.
    EXPECT_EQ(http.inFlight(), 1u); // the token request
    grant->cancel();
    EXPECT_EQ(http.inFlight(), 0u);

    // A second start() replaces a login under way; only the second one reports.
    tokenServer.setSilent(false);
    // The first login gets no redirect, so it is still waiting when the second start() comes.
    browserFollows = false;
    grant->start(report);
    browserFollows = true;
    browserDone = false;
    std::optional<OAuthResult> second;
    grant->start([&](const OAuthResult& r) { second = r; });
    ASSERT_TRUE(pollUntil([&] { step(grant.get()); }, [&] { return second.has_value(); }));
    EXPECT_TRUE(second->ok()) << second->errorCode;
    // A late report from any of the three abandoned logins would appear in these rounds.
    for (int i = 0; i < 5; ++i)
        step(grant.get());
    EXPECT_FALSE(reported);
}

TEST_F(OAuthCodeGrantTest, EachLoginDrawsItsOwnStateAndChallenge) {
    auto grant = makeGrant(settings());
    ASSERT_TRUE(run(*grant));
    // Copied now, because the second run replaces authQuery.
    std::string state1 = UrlCodec::find(authQuery, "state");
    std::string challenge1 = UrlCodec::find(authQuery, "code_challenge");
    browserDone = false;
    ASSERT_TRUE(run(*grant));
    EXPECT_NE(UrlCodec::find(authQuery, "state"), state1);
    EXPECT_NE(UrlCodec::find(authQuery, "code_challenge"), challenge1);
}

} // namespace
} // namespace tribolan
