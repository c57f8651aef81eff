// FetchQuestionRoot and UpdateQuestionsSocial send only what changed after the game's date, and
// re-seeding the content marks exactly the changed cases.

#include "Gzip.h"
#include "ServerTestHarness.h"
#include "UrlEncoding.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tribolan::server {
namespace {

namespace fs = std::filesystem;

using nlohmann::json;
using testing::ServerTestHarness;

// The clock at the first seeding, and so the insert and edit date of the fixture's cases.
const ServerDate kFirstStart{2020, 1, 1, 10, 0, 0};
// Later than the first start, so a date in a reply tells which of the two seedings set it.
const ServerDate kSecondStart{2020, 1, 2, 20, 30, 0};

// A set compares which cases came without regard to their order. An empty reply gives an empty
// set.
std::set<long long> idsOf(const json& roots) {
    std::set<long long> ids;
    for (const json& root : roots)
        ids.insert(root["ID"].get<long long>());
    return ids;
}

// Runs a server on a clock the tests set, because the edit dates it compares come from the time at
// which the content was seeded.
class QuestionSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock must be set before the start, since seeding stamps the cases with it.
        harness.setNow(kFirstStart);
        harness.start();
        player = harness.login("1001", "senha da Ana & #1");
    }

    // Asks as the logged-in player, so the records also carry that player's answer marks.
    json changedSince(const ServerDate& date) {
        return harness.get("FetchQuestionRoot",
                           {{"player_id", std::to_string(player)}, {"date", date.toRequestForm()}});
    }

    // Stops, moves the clock and starts again on the same directories. The database survives, and
    // the start seeds the content anew with the later time, so changes to the content files must
    // be made before this call.
    void restartAt(const ServerDate& now) {
        harness.stop();
        harness.setNow(now);
        harness.start();
    }

    ServerTestHarness harness;
    long long player = 0;
};

TEST_F(QuestionSyncTest, SendsOnlyQuestionsInsertedOrEditedStrictlyAfterTheDate) {
    // One second before the seeding brings all three cases, the very second brings none: the date
    // itself is excluded, so a game that asks with its last date does not get the same cases
    // again.
    EXPECT_EQ(idsOf(changedSince(kFirstStart.plusSeconds(-1))), (std::set<long long>{1, 2, 3}));
    EXPECT_TRUE(changedSince(kFirstStart).empty());
    EXPECT_TRUE(changedSince(kSecondStart).empty());
    // Both forms of the date are read.
    json withBlank = harness.get("FetchQuestionRoot", {{"player_id", std::to_string(player)},
                                                       {"date", "1/1/2020 9:59:59 AM"}});
    // 9:59:59 is the second before the seeding, so this form must bring the same three cases as
    // the one without a blank before AM or PM.
    EXPECT_EQ(withBlank.size(), 3u);
}

TEST_F(QuestionSyncTest, TheAcceptDecisionIsServedAsTheGameReadsIt) {
    // The fixture's case 1 names its first answer right (1), case 2 its second (2).
    json roots = changedSince(kFirstStart.plusSeconds(-1));
    std::map<long long, json> decisions;
    for (const json& root : roots)
        decisions[root["ID"].get<long long>()] = root["CORRECT_ANSWER"];
    // The content counts answers from 1 and the reply from 0, so 1 becomes 0 and 2 becomes 1.
    EXPECT_EQ(decisions[1], 0);
    EXPECT_EQ(decisions[2], 1);
    // The empty list of roots does not narrow the reply, which still brings the cases changed
    // after the date. Both endpoints must agree on the decision.
    json social =
        harness.get("UpdateQuestionsSocial",
                    {{"roots", "[]"}, {"date", kFirstStart.plusSeconds(-1).toRequestForm()}});
    for (const json& root : social)
        EXPECT_EQ(root["CORRECT_ANSWER"], decisions[root["ID"].get<long long>()]);
}

TEST_F(QuestionSyncTest, ReseedingSendsTheChangedCaseAgainWithItsNewEditDate) {
    fs::path file = harness.contentDir() / "cases/002-furto.json";
    std::ifstream in(file);
    json item = json::parse(in);
    item["TEXT"] = "Roubaram o meu celular no ônibus, com uma faca.";
    testing::writeFile(file, item.dump(2));
    restartAt(kSecondStart);

    json changed = changedSince(kFirstStart);
    // The two untouched cases keep the first date, which is not after itself, so only the edited
    // one comes.
    ASSERT_EQ(idsOf(changed), std::set<long long>{2});
    EXPECT_EQ(changed[0]["TEXT"], "Roubaram o meu celular no ônibus, com uma faca.");
    EXPECT_EQ(changed[0]["DT_EDIT"], kSecondStart.toReplyForm());
    EXPECT_EQ(changed[0]["DT_INSERT"], kFirstStart.toReplyForm()); // kept from the first seeding
    // Only the text of the case was changed, yet its steps get the new edit date as well.
    EXPECT_EQ(changed[0]["STEP_LIST"][0]["DT_EDIT"], kSecondStart.toReplyForm());
    EXPECT_TRUE(changedSince(kSecondStart).empty());
}

TEST_F(QuestionSyncTest, ReseedingUnchangedContentChangesNothing) {
    restartAt(kSecondStart);
    // The clock has moved on but no edit date has, so a restart alone does not make every game
    // fetch all the cases again.
    EXPECT_TRUE(changedSince(kFirstStart).empty());
    // The stored password hash still verifies after the restart.
    EXPECT_EQ(harness.login("1001", "senha da Ana & #1"), player);
}

TEST_F(QuestionSyncTest, ACaseTakenOutOfTheContentIsSentDisabled) {
    fs::remove(harness.contentDir() / "cases/003-fiador.json");
    restartAt(kSecondStart);
    json changed = changedSince(kFirstStart);
    ASSERT_EQ(idsOf(changed), std::set<long long>{3});
    // The record is kept and marked instead of deleted. A game asks only for changes, so it could
    // not learn of a case that simply vanished.
    EXPECT_EQ(changed[0]["ENABLED"], false);
    EXPECT_EQ(changed[0]["DT_EDIT"], kSecondStart.toReplyForm());
}

TEST_F(QuestionSyncTest, AnsweredAndIsCorrectComeFromThePlayersCurrentMatch) {
    json state = harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(player)},
                                                      {"matchId", "-1"},
                                                      {"questionsJson", "{questions:[]}"},
                                                      {"level", "1"},
                                                      {"isMan", "false"}});
    std::string match = std::to_string(state["CURRENT_MATCH"].get<long long>());
    harness.post("UpdateQuestionsInfo",
                 {{"playerId", std::to_string(player)},
                  {"matchId", match},
                  {"questionsJson",
                   "{questions:[{idRoot:1,correct:true,like:1,level:1,steps:[{idStep:151,correct:"
                   "true},{idStep:152,correct:false}]}]}"},
                  {"level", "1"},
                  {"isMan", "false"}});

    // A default date lies before the first seeding, so all three cases come, changed or not.
    json roots = changedSince(ServerDate());
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]["ANSWERED"], true);
    // The case's own mark tells only about the accept decision, which was right. The wrong second
    // step shows in that step's mark.
    EXPECT_EQ(roots[0]["IS_CORRECT"], 1);
    EXPECT_EQ(roots[0]["STEP_LIST"][0]["IS_CORRECT"], 1);
    EXPECT_EQ(roots[0]["STEP_LIST"][1]["IS_CORRECT"], 0);
    EXPECT_EQ(roots[1]["ANSWERED"], false);
    // Null means not answered, which differs from 0 for a wrong answer.
    EXPECT_TRUE(roots[1]["IS_CORRECT"].is_null());

    // Another player sees none of it.
    long long other = harness.login("1002", "senhaDoBruno");
    json theirs = harness.get("FetchQuestionRoot", {{"player_id", std::to_string(other)},
                                                    {"date", ServerDate().toRequestForm()}});
    EXPECT_EQ(theirs[0]["ANSWERED"], false);

    // A new game starts without answers.
    harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(player)},
                                         {"matchId", "-1"},
                                         {"questionsJson", "{questions:[]}"},
                                         {"level", "1"},
                                         {"isMan", "false"}});
    // The marks belong to the match and not to the player, so the answer given in the earlier
    // match no longer shows.
    EXPECT_EQ(changedSince(ServerDate())[0]["ANSWERED"], false);
}

TEST_F(QuestionSyncTest, CompressedRepliesHoldTheSameRecordsAndKeptOnesNoPlayersAnswers) {
    auto fetch = [&](const std::string& path, bool gzip) {
        auto client = harness.client();
        // Otherwise the client would unpack the body itself, and the test could not see what was
        // sent.
        client->set_decompress(false);
        httplib::Headers headers;
        if (gzip) headers.emplace("Accept-Encoding", "deflate, gzip, br");
        auto reply = client->Get(path, headers);
        // Only EXPECT works here, because a failed ASSERT returns without a value and this lambda
        // returns JSON. The next line guards against a missing reply.
        EXPECT_TRUE(reply && reply->status == 200);
        if (!reply) return json();
        EXPECT_EQ(reply->get_header_value("Content-Encoding"), gzip ? "gzip" : "");
        return json::parse(gzip ? Gzip::decompress(reply->body) : reply->body);
    };
    // These paths are written by hand, so the date has to be encoded here; %5B%5D is the empty
    // list "[]".
    const std::string since = UrlEncoding::encodeComponent(ServerDate().toRequestForm());
    const std::string social = std::string(ServerTestHarness::kService) +
                               "UpdateQuestionsSocial?roots=%5B%5D&date=" + since;
    const std::string own = std::string(ServerTestHarness::kService) +
                            "FetchQuestionRoot?player_id=" + std::to_string(player) +
                            "&date=" + since;
    // Kept before and after a player's answers: the kept reply never shows them.
    json before = fetch(social, true);
    EXPECT_EQ(before, fetch(social, false));
    json state = harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(player)},
                                                      {"matchId", "-1"},
                                                      {"questionsJson", "{questions:[]}"},
                                                      {"level", "1"},
                                                      {"isMan", "false"}});
    harness.post(
        "UpdateQuestionsInfo",
        {{"playerId", std::to_string(player)},
         {"matchId", std::to_string(state["CURRENT_MATCH"].get<long long>())},
         {"questionsJson", "{questions:[{idRoot:2,correct:false,like:0,level:1,steps:[]}]}"},
         {"level", "1"},
         {"isMan", "false"}});
    json mine = fetch(own, true);
    // The player's own records must also be the same with and without compression, marks included.
    EXPECT_EQ(mine, fetch(own, false));
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[1]["ANSWERED"], true);
    EXPECT_EQ(mine[1]["IS_CORRECT"], 0);
    // The answer to case 2 was uploaded between the two requests, so an equal reply shows that no
    // player's marks get into it.
    EXPECT_EQ(fetch(social, true), before);
    for (const json& root : before)
        EXPECT_EQ(root["ANSWERED"], false);
    // The same records either way, but for the answer marks.
    mine[1]["ANSWERED"] = false;
    // With the two marks of case 2 set back to their unanswered values, the whole replies can be
    // compared, which covers every other field.
    mine[1]["IS_CORRECT"] = nullptr;
    EXPECT_EQ(mine, before);
}

TEST_F(QuestionSyncTest, GeneratedCasesAreServedToo) {
    harness.stop();
    // Asks for 40 generated cases on top of the fixture's three, which makes 43.
    harness.start(40);
    json roots = changedSince(ServerDate());
    ASSERT_EQ(roots.size(), 43u);
    // The fixture's cases come first, so the generated ones begin at index 3 and must not reuse
    // the ids 1 to 3.
    for (std::size_t i = 3; i < roots.size(); ++i) {
        EXPECT_GT(roots[i]["ID"], 3);
        EXPECT_GE(roots[i]["STEP_LIST"].size(), 1u);
        EXPECT_LE(roots[i]["STEP_LIST"].size(), 3u);
        EXPECT_LE(roots[i]["REFERENCES"].size(), 2u);
    }
}

} // namespace
} // namespace tribolan::server
