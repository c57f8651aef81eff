// Bad input gets an error reply (400 or 404 with {"error": "..."}), never a crash, and the
// request log never shows a query or a body.

#include "ServerTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tribolan::server {
namespace {

using nlohmann::json;
using testing::ServerTestHarness;

// One request and the status it must get. The path is relative to kService, and params travel in
// the query for GET and as a form body for POST.
struct BadRequest {
    const char* method;
    const char* path;
    httplib::Params params;
    int status;
};

// Gives each test its own running server and a player who is logged in, so that a request with
// that id can fail only for the fault the test puts in it.
class MalformedRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.start();
        // The id is kept as text because request parameters are strings. This login also writes a
        // line to the request log, which the log test below has to count.
        player = std::to_string(harness.login("1001", "senha da Ana & #1"));
    }
    ServerTestHarness harness;
    std::string player;
};

TEST_F(MalformedRequestTest, AnswersEveryBadRequestWithAnError) {
    const std::string s = ServerTestHarness::kService;
    const std::string date = "03/07/2015 09:05:09PM";
    // A missing or unreadable value gets 400, while a well-formed id that belongs to nobody, such
    // as 999, gets 404. The rows keep the other parameters valid where they can, so the status
    // answers for one fault: level "um" is no number, level "9" is a number out of range.
    // UpdateQuestionsInfo exists for POST only, so a GET to it is 404 like an unknown endpoint.
    const std::vector<BadRequest> requests = {
        {"GET", "ValdoriaAuth", {{"reg_num", "1001"}}, 400},
        {"GET", "GetMatch", {}, 400},
        {"GET", "GetMatch", {{"playerId", "abc"}, {"matchMobile", "-2"}}, 400},
        {"GET", "GetMatch", {{"playerId", player}}, 400},
        {"GET", "GetMatch", {{"playerId", player}, {"matchMobile", "1.5"}}, 400},
        {"GET", "GetMatch", {{"playerId", "999"}, {"matchMobile", "-2"}}, 404},
        {"POST", "UpdateQuestionsInfo", {}, 400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", player}, {"matchId", "-1"}, {"level", "1"}, {"isMan", "true"}},
         400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", player},
          {"matchId", "-1"},
          {"questionsJson", "{questions:[{idRoot:}]}"},
          {"level", "1"},
          {"isMan", "true"}},
         400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", player},
          {"matchId", "-1"},
          {"questionsJson", "{questions:[]}"},
          {"level", "um"},
          {"isMan", "true"}},
         400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", player},
          {"matchId", "-1"},
          {"questionsJson", "{questions:[]}"},
          {"level", "9"},
          {"isMan", "true"}},
         400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", player},
          {"matchId", "-1"},
          {"questionsJson", "{questions:[]}"},
          {"level", "1"},
          {"isMan", "talvez"}},
         400},
        {"POST",
         "UpdateQuestionsInfo",
         {{"playerId", "999"},
          {"matchId", "-1"},
          {"questionsJson", "{questions:[]}"},
          {"level", "1"},
          {"isMan", "true"}},
         404},
        {"GET", "UpdateQuestionsInfo", {{"playerId", player}}, 404},
        {"GET", "FetchQuestionRoot", {{"player_id", player}}, 400},
        {"GET", "FetchQuestionRoot", {{"player_id", player}, {"date", "ontem"}}, 400},
        {"GET", "FetchQuestionRoot", {{"player_id", "x"}, {"date", date}}, 400},
        {"GET", "FetchQuestionRoot", {{"player_id", "999"}, {"date", date}}, 404},
        {"GET", "UpdateQuestionsSocial", {{"roots", "[1,"}, {"date", date}}, 400},
        {"GET", "UpdateQuestionsSocial", {{"roots", "{}"}, {"date", date}}, 400},
        {"GET", "UpdateQuestionsSocial", {{"roots", "[\"a\"]"}, {"date", date}}, 400},
        {"GET", "UpdateQuestionsSocial", {{"roots", "[1]"}, {"date", "13/45/2015"}}, 400},
        {"GET", "UpdateQuestionsSocial", {{"date", date}}, 400},
        {"GET", "RankingPosition2", {{"id", "abc"}}, 400},
        {"GET", "RankingPosition2", {{"id", "999"}}, 404},
        {"GET", "GoogleSignUpExtendedInfo", {}, 400},
        {"GET", "GoogleSignUpExtendedInfo", {{"token", "inventado"}}, 400},
        {"GET", "FacebookSignUp", {}, 400},
        {"GET", "FacebookSignUp", {{"accessToken", "inventado"}}, 400},
        {"GET", "NoSuchEndpoint", {}, 404},
    };
    for (const BadRequest& request : requests) {
        std::string path = s + request.path;
        // A new client for each request keeps one bad exchange from affecting the connection of
        // the next.
        auto client = harness.client();
        // The overload of Get that takes params appends them to the path as an encoded query; Post
        // with the same type sends them form-encoded.
        httplib::Result reply = std::string(request.method) == "GET"
                                    ? client->Get(path, request.params, httplib::Headers{})
                                    : client->Post(path, request.params);
        // A result without a reply must end the test here, because the lines below dereference it.
        ASSERT_TRUE(reply) << request.path;
        EXPECT_EQ(reply->status, request.status)
            << request.method << " " << request.path << " " << reply->body;
        // With exceptions switched off, a body that is not JSON becomes a discarded value. It is
        // no object, so the check below fails with the path in its message and never reaches
        // body["error"].
        json body = json::parse(reply->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body["error"].is_string())
            << request.path << ": " << reply->body;
    }
    // The server is still serving.
    EXPECT_EQ(harness.get("SetQuestionRating"), json::object());
}

TEST_F(MalformedRequestTest, PathsOutsideTheWebServiceAreNotFound) {
    // The last path names a real endpoint but lacks the /tribolan prefix, so it shows that the
    // whole path is matched and not just its end.
    for (const char* path :
         {"/", "/tribolan", "/tribolan/", "/DataRequests/WebService.asmx/GetMobileSettings"}) {
        auto reply = harness.client()->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404) << path;
        // On a discarded value contains() returns false, so a reply that is not JSON fails the
        // check instead of throwing.
        EXPECT_TRUE(json::parse(reply->body, nullptr, false).contains("error")) << path;
    }
}

TEST_F(MalformedRequestTest, APostThatIsNotAFormIsRefused) {
    // The body is valid JSON, so nothing but its content type can be the reason for the refusal.
    // The 415 keeps this apart from the 400 that a form without parameters gets from the same
    // endpoint.
    auto reply =
        harness.client()->Post(std::string(ServerTestHarness::kService) + "UpdateQuestionsInfo",
                               R"({"playerId": 1})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 415);
    EXPECT_TRUE(json::parse(reply->body, nullptr, false).contains("error"));
}

// Sends secrets in a query and in a body, waits until the log is complete, and only then searches
// it. Searching earlier could pass merely because a line was not written yet.
TEST_F(MalformedRequestTest, TheRequestLogHasMethodPathAndStatusOnly) {
    harness.get("ValdoriaAuth", {{"reg_num", "1002"}, {"password", "senhaDoBruno"}});
    // A wrong password is also answered with status 200, the refusal being in the body, so this
    // request leaves the same log line as a good login.
    harness.get("ValdoriaAuth", {{"reg_num", "1002"}, {"password", "errada-secreta"}});
    harness.post("UpdateQuestionsInfo", {{"playerId", player},
                                         {"matchId", "-1"},
                                         {"questionsJson", "{questions:[]}"},
                                         {"level", "1"},
                                         {"isMan", "true"}});
    // The server writes a request's line after it has sent the reply, so the last line
    // may come a moment after the reply: wait for it (bounded).
    const std::string uploadLine =
        "POST /tribolan/DataRequests/WebService.asmx/UpdateQuestionsInfo 200";
    // Each line comes after its own reply, so under load they may come in any order.
    const std::string loginLine = "GET /tribolan/DataRequests/WebService.asmx/ValdoriaAuth 200";
    // Complete means three login lines and the upload line. A count is needed because the login
    // lines are identical, and finding one would not show that the others have arrived.
    auto complete = [&](const std::vector<std::string>& lines) {
        return std::count(lines.begin(), lines.end(), loginLine) == 3 &&
               std::find(lines.begin(), lines.end(), uploadLine) != lines.end();
    };
    std::vector<std::string> lines = harness.logLines();
    // The log is read again after each yield. If a line never comes, the loop ends after five
    // seconds and the expectations below report it, so the test cannot hang.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !complete(lines) && std::chrono::steady_clock::now() < until; lines = harness.logLines())
        std::this_thread::yield();
    int loginLines = 0;
    for (const std::string& line : lines) {
        // This one word covers both good passwords, the fixture's and the one sent above; the
        // wrong password does not contain it and needs its own search.
        EXPECT_EQ(line.find("senha"), std::string::npos) << line;
        EXPECT_EQ(line.find("errada-secreta"), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        // The search is case-sensitive: it finds "questionsJson" or "{questions:" from a body but
        // not the "Questions" in the logged path UpdateQuestionsInfo.
        EXPECT_EQ(line.find("questions"), std::string::npos) << line;
        if (line == loginLine) ++loginLines;
    }
    EXPECT_EQ(loginLines, 3); // the fixture's login and the two above
    EXPECT_NE(std::find(lines.begin(), lines.end(), uploadLine), lines.end());
}

} // namespace
} // namespace tribolan::server
