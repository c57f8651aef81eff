// The game server's endpoints as the server receives them: path, method, keys in order
// ("t" last), values; the answers upload form; the social network's user data; and a
// login round trip against the reference server.

#include "sync/ServerEndpoints.h"

#include "platform/time/Scheduler.h"
#include "sync/AnswersUpload.h"
#include "sync/SyncTestSupport.h"

#include "ReferenceServer.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tribolan {
namespace {

using test::FakeGameServer;
using test::pumpUntilIdle;
using test::ReceivedRequest;

// Ends with a slash, so a bare endpoint name can be appended to give the full path.
constexpr const char* kService = "/tribolan/DataRequests/WebService.asmx/";

class EndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since the sync state is shared by the whole process and an
        // earlier test may have left its own clock or client in it. The clock and transport set
        // afterwards belong to this fixture.
        test::resetSyncState();
        Singleton::getInstance().clock = &clock;
        // Moves the clock off its starting point, so the check of "t" compares against a time the
        // fixture has set.
        clock.advance(4321);
        // The fourth argument is the address for the social network's requests. Pointing it at the
        // fake server's root lets the same server receive them, at /v2.3/me and not below the
        // game's own path.
        WebServiceTransport::configure(&http, &scheduler, server.baseUrl(), server.root());
    }
    void TearDown() override { test::releaseSyncState(); }

    // The scheduler takes the clock by reference and so is declared after it. Destruction runs in
    // reverse: the HTTP client goes first, then the server, and the clock last.
    VirtualClock clock;
    Scheduler scheduler{clock};
    FakeGameServer server;
    HttpClient http;
};

// --- Every GET endpoint ---------------------------------------------------------------------

/// The question requests hand over their reply as text: parsed here for the table's check.
TextReplyCallback parsedBy(ReplyCallback onReply) {
    // Parsing runs with exceptions off, so a body that is not JSON is passed on as a null reply.
    // The pointer refers to a local value and is valid just for the length of the callback, which
    // must copy what it wants to keep.
    return [onReply](std::string body) {
        auto parsed = nlohmann::json::parse(body, nullptr, false);
        onReply(parsed.is_discarded() ? nullptr : &parsed);
    };
}

struct EndpointCase {
    const char* name;
    // Wraps the endpoint function with its arguments already bound, so the one test body can drive
    // endpoints whose signatures differ.
    std::function<void(ReplyCallback)> call;
    const char* path;
    std::vector<std::pair<std::string, std::string>> pairs; // in the order sent, before "t"
    friend void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.name; }
};

class GetEndpointTest : public EndpointsTest, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(GetEndpointTest, SendsItsPathAndKeysInOrderWithTheTimeLast) {
    const EndpointCase& c = GetParam();
    server.replyWith(200, R"({"answer": 42})");
    int replies = 0;
    c.call([&](const nlohmann::json* reply) {
        ++replies;
        // A fatal assertion leaves this lambda alone, not the test. The counter is raised before
        // it, so a null reply still counts as one reply in the checks that follow.
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->at("answer"), 42);
    });
    EXPECT_EQ(replies, 0); // sent, not answered, when the call returns
    ASSERT_TRUE(pumpUntilIdle(http));
    EXPECT_EQ(replies, 1);

    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->path, std::string(kService) + c.path);
    std::vector<std::string> keys;
    // Values are compared after decoding, while the names are gathered into the expected list.
    // Comparing the whole list afterwards also catches a missing key, an extra one or a changed
    // order, which looking up single values would not.
    for (const auto& [key, value] : c.pairs) {
        keys.push_back(key);
        EXPECT_EQ(request->param(key), value) << key;
    }
    keys.push_back("t");
    EXPECT_EQ(request->queryKeys(), keys) << request->target;
    // The test does not advance the virtual clock after the request is made, so the time sent can
    // be compared to the millisecond.
    EXPECT_EQ(request->param("t"), std::to_string(clock.epochMillis()));
}

INSTANTIATE_TEST_SUITE_P(
    Endpoints, GetEndpointTest,
    ::testing::Values(
        EndpointCase{"ValdoriaAuth",
                     [](ReplyCallback r) {
                         ServerEndpoints::loginValdoria("201400123", "direito2014", std::move(r),
                                                        {});
                     },
                     "ValdoriaAuth",
                     {{"reg_num", "201400123"}, {"password", "direito2014"}}},
        EndpointCase{"GoogleSignUpExtendedInfo",
                     [](ReplyCallback r) {
                         // The token holds a slash, a plus and an equals sign. A plus sent
                         // unencoded would commonly be decoded as a space, and the comparison
                         // would fail.
                         ServerEndpoints::setGPlusToken("ya29.a0-Tok/en+=", std::move(r), {});
                     },
                     "GoogleSignUpExtendedInfo",
                     {{"token", "ya29.a0-Tok/en+="}}},
        EndpointCase{"FacebookSignUp",
                     [](ReplyCallback r) {
                         // An unencoded ampersand would end the value at "EAAB fb" and start a new
                         // key named "token", so this case fails on both the value and the key
                         // list.
                         ServerEndpoints::setFacebookToken("EAAB fb&token", std::move(r));
                     },
                     "FacebookSignUp",
                     {{"accessToken", "EAAB fb&token"}}},
        EndpointCase{"GetMobileSettings",
                     [](ReplyCallback r) { ServerEndpoints::fetchSettings(std::move(r)); },
                     "GetMobileSettings",
                     {}},
        EndpointCase{"CategoriesEnabled",
                     [](ReplyCallback r) { ServerEndpoints::getCategoriesEnabled(std::move(r)); },
                     "CategoriesEnabled",
                     {}},
        EndpointCase{"GetMatchUnknownMatch",
                     [](ReplyCallback r) { ServerEndpoints::getMatchInfo(42, -2, std::move(r)); },
                     "GetMatch",
                     {{"playerId", "42"}, {"matchMobile", "-2"}}},
        EndpointCase{"GetMatchKnownMatch",
                     [](ReplyCallback r) { ServerEndpoints::getMatchInfo(7, 1503, std::move(r)); },
                     "GetMatch",
                     {{"playerId", "7"}, {"matchMobile", "1503"}}},
        EndpointCase{"FetchQuestionRoot",
                     [](ReplyCallback r) {
                         ServerEndpoints::fetchQuestions(42, "03/07/2015 09:05:09PM",
                                                         parsedBy(std::move(r)));
                     },
                     "FetchQuestionRoot",
                     {{"player_id", "42"}, {"date", "03/07/2015 09:05:09PM"}}},
        EndpointCase{"UpdateQuestionsSocial",
                     [](ReplyCallback r) {
                         // The ids are joined without spaces, so 3, 17 and 250 become
                         // "[3,17,250]".
                         ServerEndpoints::updateQuestionsSocial(
                             ServerEndpoints::rootsArray({3, 17, 250}), "12/31/1969 09:00:00PM",
                             parsedBy(std::move(r)));
                     },
                     "UpdateQuestionsSocial",
                     {{"roots", "[3,17,250]"}, {"date", "12/31/1969 09:00:00PM"}}},
        EndpointCase{"UpdateQuestionsSocialNoRoots",
                     [](ReplyCallback r) {
                         // With no ids the parameter is still sent, as an empty list "[]" and not
                         // as an empty value.
                         ServerEndpoints::updateQuestionsSocial(ServerEndpoints::rootsArray({}),
                                                                "01/01/1970 12:00:00AM",
                                                                parsedBy(std::move(r)));
                     },
                     "UpdateQuestionsSocial",
                     {{"roots", "[]"}, {"date", "01/01/1970 12:00:00AM"}}},
        EndpointCase{
            "SetQuestionRating",
            [](ReplyCallback r) { WebServiceTransport::emptyRequisition(std::move(r), {}); },
            "SetQuestionRating",
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndpointsTest, ABaseAddressWithATrailingSlashStillGivesTheEndpointsPath) {
    // Replaces the address set in SetUp. Joining the parts without care for the extra slash would
    // give "/tribolan//DataRequests" and miss the expected path.
    WebServiceTransport::configure(&http, &scheduler, server.baseUrl() + "/");
    ServerEndpoints::fetchSettings({});
    ASSERT_TRUE(pumpUntilIdle(http));
    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, std::string(kService) + "GetMobileSettings");
}

TEST_F(EndpointsTest, TheQuestionFetchLogsWhereItAsks) {
    ServerEndpoints::fetchQuestions(1, "01/01/1970 12:00:00AM", {});
    // Checked before any pumping, so the line has to be written while the call is being made and
    // not when the reply arrives.
    EXPECT_TRUE(TraceLog::capturedContains("INITIAL UPDATE:" + server.baseUrl() +
                                           "/DataRequests/WebService.asmx/FetchQuestionRoot"));
    // Lets the request finish before the fixture takes the client and server down.
    ASSERT_TRUE(pumpUntilIdle(http));
}

// --- The answers upload ------------------------------------------------------------------------

TEST_F(EndpointsTest, TheUploadIsAFormPostWithItsFiveFieldsInOrderAndNoTime) {
    // The text is built once, sent, and compared with the decoded field, so this test covers its
    // transport and does not depend on how the builder lays it out.
    const std::string upload = AnswersUpload::build(
        88, {{5, true, -1, 2, {{51, true}, {52, false}}}, {9, false, 1, 1, {}}});
    server.replyWith(200, R"({"TOTAL_POINTS": 150, "NEW_GAME_BONUS": 50})");
    nlohmann::json got;
    ServerEndpoints::updatePlayerStatus(42, 88, upload, 2, false, [&](const nlohmann::json* reply) {
        // The reply is copied because the pointer belongs to the caller. If it is null, got stays
        // a JSON null and the value lookup at the end throws, which fails the test.
        if (reply) got = *reply;
    });
    ASSERT_TRUE(pumpUntilIdle(http));

    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    // The target includes any query string, so equality with the bare path also shows that nothing
    // was added to the address of the POST.
    EXPECT_EQ(request->target, std::string(kService) + "UpdateQuestionsInfo");
    // Searching backwards from position 0 is a prefix test: it accepts a charset after the media
    // type but no other type.
    EXPECT_EQ(request->contentType.rfind("application/x-www-form-urlencoded", 0), 0u)
        << request->contentType;
    EXPECT_EQ(ReceivedRequest::keysOf(request->body),
              (std::vector<std::string>{"playerId", "matchId", "questionsJson", "level", "isMan"}));
    EXPECT_EQ(request->param("playerId"), "42");
    EXPECT_EQ(request->param("matchId"), "88");
    EXPECT_EQ(request->param("questionsJson"), upload);
    EXPECT_EQ(request->param("level"), "2");
    EXPECT_EQ(request->param("isMan"), "false");
    EXPECT_FALSE(request->param("t"));
    EXPECT_EQ(got.value("TOTAL_POINTS", 0), 150);
}

TEST_F(EndpointsTest, AnUploadOfAManAtTheFirstMatchSendsTrueAndMinusOne) {
    ServerEndpoints::updatePlayerStatus(3, -1, AnswersUpload::build(-1, {{1, true, 0, 1, {}}}), 1,
                                        true, {});
    ASSERT_TRUE(pumpUntilIdle(http));
    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("matchId"), "-1");
    EXPECT_EQ(request->param("isMan"), "true");
    // One question is handed to the builder, yet for match -1 the list comes out empty. The key
    // carries no quotes, so this is not strict JSON, and a strict parser on the receiving side
    // would refuse it.
    EXPECT_EQ(request->param("questionsJson"), "{questions:[]}");
}

// --- The social network's user data
// ---------------------------------------------------------------

TEST_F(EndpointsTest, FacebookUserDataWithAnEmptyTokenSendsNothingAndFailsAtOnce) {
    int failures = 0;
    bool replied = false;
    ServerEndpoints::getFacebookUserData(
        "", [&](const nlohmann::json*) { replied = true; },
        [&](const HttpFailure* failure) {
            ++failures;
            // A null failure marks a call that was turned down before any HTTP took place, so
            // failure callbacks must check the pointer before reading it.
            EXPECT_EQ(failure, nullptr);
        });
    // Counted before the first poll: the failure callback runs inside the call itself, so a caller
    // must be ready for it before the function returns.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(http.inFlight(), 0u);
    // Gives a wrongly queued request or a delayed reply one chance to show up before the checks
    // below.
    http.poll();
    EXPECT_FALSE(replied);
    EXPECT_EQ(server.requestCount(), 0u);
    // A missing token says nothing about the network, so the game must not be marked offline
    // because of it.
    EXPECT_TRUE(WebServiceTransport::connected);
}

TEST_F(EndpointsTest, FacebookUserDataAsksTheGraphHostWithTheEncodedTokenAndNoTime) {
    // Mixes characters that have a meaning in a query with a space and non-ASCII letters, so a gap
    // in the encoding shows up as a changed token.
    const std::string token = "EAAB+x/y=z&w ção";
    server.replyWith(
        200, R"({"id": "1029", "first_name": "Ana", "last_name": "Souza", "email": "a@x"})");
    nlohmann::json got;
    ServerEndpoints::getFacebookUserData(
        token,
        [&](const nlohmann::json* reply) {
            if (reply) got = *reply;
        },
        [](const HttpFailure*) { ADD_FAILURE(); });
    ASSERT_TRUE(pumpUntilIdle(http));

    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The target is compared as a whole: the order of the parameters is fixed, and the commas in
    // the field list stay unencoded.
    EXPECT_EQ(request->target, "/v2.3/me?fields=id,first_name,last_name,email&access_token=" +
                                   UrlCodec::encodeURIComponent(token));
    EXPECT_EQ(request->param("access_token"), token);
    EXPECT_EQ(request->param("fields"), "id,first_name,last_name,email");
    EXPECT_FALSE(request->param("t"));
    EXPECT_EQ(got.value("first_name", ""), "Ana");
    // The token's first four letters are the same with and without percent-encoding, so the search
    // finds a logged token in either form.
    for (const std::string& line : TraceLog::captured())
        EXPECT_EQ(line.find("EAAB"), std::string::npos) << line;
}

// --- Against the reference server
// ------------------------------------------------------------------

class ReferenceServerLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetSyncState();
        Singleton::getInstance().clock = &clock;
        server::ReferenceServerConfig config;
        // Port 0 lets the system pick a free port. The address is therefore known after the server
        // has started, which is why the transport is configured last.
        config.port = 0;
        config.dataDir = dir.dataDir();
        // Password hashing is slow by design; the fastest setting keeps the login tests short.
        config.passwordStrength = server::PasswordHasher::Strength::fastest();
        config.logRequests = false;
        config.log = [](const std::string&) {};
        reference = std::make_unique<server::ReferenceServer>(config);
        reference->start();
        WebServiceTransport::configure(&http, &scheduler, reference->baseUrl());
    }
    void TearDown() override { test::releaseSyncState(); }

    // Either callback ends the wait, so a failed request does not run into the time limit. After a
    // failure the result is a JSON null, and the callers' value lookups throw on it.
    nlohmann::json login(const std::string& regNum, const std::string& password) {
        nlohmann::json got;
        bool done = false;
        ServerEndpoints::loginValdoria(
            regNum, password,
            [&](const nlohmann::json* reply) {
                done = true;
                if (reply) got = *reply;
            },
            [&](const HttpFailure*) { done = true; });
        EXPECT_TRUE(test::pumpUntil(http, [&] { return done; }));
        return got;
    }

    // Declared before the server so that it is destroyed after it: the data directory has to exist
    // for as long as the server may use it.
    test::TempDataDir dir;
    std::unique_ptr<server::ReferenceServer> reference;
    VirtualClock clock;
    Scheduler scheduler{clock};
    HttpClient http; // dropped before the server: its kept-alive connections close first
};

TEST_F(ReferenceServerLoginTest, ASampleAccountLogsInAndItsPasswordNeverReachesTheTrace) {
    const nlohmann::json reply = login("201400123", "direito2014");
    // The default of -1 makes a reply without a code fail; a missing field cannot pass for the
    // success code 0.
    EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
    EXPECT_EQ(reply.value("NAME", ""), "Ana Beatriz Souza");
    EXPECT_TRUE(reply.contains("ID"));
    // Finding the registration number proves that the login was traced and captured. Without it,
    // the search for the password could pass just because the trace was empty.
    EXPECT_TRUE(TraceLog::capturedContains("reg_num=201400123"));
    for (const std::string& line : TraceLog::captured())
        EXPECT_EQ(line.find("direito2014"), std::string::npos) << line;
}

TEST_F(ReferenceServerLoginTest, AWrongPasswordIsRefusedAndTheGameStaysOnline) {
    const nlohmann::json reply = login("201400123", "direito2015");
    // The default is 0 here, the opposite of the successful login, so a reply without a code again
    // fails the test. The refusal arrives as an ordinary reply, which is why the connection flag
    // stays true.
    EXPECT_NE(reply.value("code", 0), 0) << reply.dump();
    EXPECT_TRUE(WebServiceTransport::connected);
}

TEST_F(ReferenceServerLoginTest, ANewGameUploadIsUnderstoodByTheServer) {
    const nlohmann::json player = login("201500457", "codigocivil15");
    ASSERT_TRUE(player.contains("ID"));
    const int id = player["ID"].get<int>();

    nlohmann::json state;
    // Match -1 with no answers asks the server to open a match, whose number comes back in
    // CURRENT_MATCH. The two later requests use that number, so each has to wait for the one
    // before it.
    ServerEndpoints::updatePlayerStatus(id, -1, AnswersUpload::build(-1, {}), 1, true,
                                        [&](const nlohmann::json* reply) {
                                            if (reply) state = *reply;
                                        });
    ASSERT_TRUE(pumpUntilIdle(http));
    EXPECT_TRUE(state.contains("CURRENT_MATCH")) << state.dump();
    EXPECT_TRUE(state.contains("NEW_GAME_BONUS")) << state.dump();
    const int match = state.value("CURRENT_MATCH", -1);

    nlohmann::json record;
    ServerEndpoints::getMatchInfo(id, match, [&](const nlohmann::json* reply) {
        if (reply) record = *reply;
    });
    ASSERT_TRUE(pumpUntilIdle(http));
    // The two defaults differ on purpose: if both replies lacked their number, -99 would be
    // compared with -1 and the test would fail instead of matching two missing values.
    EXPECT_EQ(record.value("ID", -99), match) << record.dump();
    EXPECT_EQ(record.value("CONT_FROM_MATCH", false), true) << record.dump();

    // Case 1 of the sample content has the steps 151 and 152: accepted rightly, the first
    // step right and the second wrong, it is a lost case of the match.
    nlohmann::json after;
    ServerEndpoints::updatePlayerStatus(
        id, match, AnswersUpload::build(match, {{1, true, 1, 0, {{151, true}, {152, false}}}}), 1,
        true, [&](const nlohmann::json* reply) {
            if (reply) after = *reply;
        });
    ASSERT_TRUE(pumpUntilIdle(http));
    EXPECT_EQ(after.value("CURRENT_MATCH", -1), match) << after.dump();
    EXPECT_EQ(after.value("INCORRECT_ANSWERS", -1), 1) << after.dump();
    EXPECT_EQ(after.value("CORRECT_ANSWERS", -1), 0) << after.dump();
    // The case is listed as played although it was lost: ROOTS holds 1 while the count of correct
    // answers stays 0.
    EXPECT_EQ(after.value("ROOTS", nlohmann::json()), nlohmann::json::array({1})) << after.dump();
}

} // namespace
} // namespace tribolan
