// Matches: the new-game bonus, applied uploads (points, counts, ROOTS), their idempotence,
// level rises, CONT_FROM_MATCH and the ranking by points.

#include "ServerTestHarness.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

using nlohmann::json;
using testing::ServerTestHarness;

// Starts a server and logs one player in for each test. The helpers go through the web service as
// the game does, so the tests see only what its replies tell.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.start();
        ana = harness.login("1001", "senha da Ana & #1");
    }

    // Sends one upload and returns the state the server replies with. The numbers and the flag are
    // turned into text, as the form needs. An empty question list is valid and is how the tests
    // change the level or open a match without answering anything.
    json upload(long long player, long long match, const std::string& questions, int level = 1,
                bool isMan = true) {
        return harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(player)},
                                                    {"matchId", std::to_string(match)},
                                                    {"questionsJson", questions},
                                                    {"level", std::to_string(level)},
                                                    {"isMan", isMan ? "true" : "false"}});
    }

    // Match id -1 asks for a new match, which becomes the player's current one. The id returned
    // must be used for later uploads, since an upload for an older match is not applied.
    long long newGame(long long player, bool isMan = true) {
        json state = upload(player, -1, "{questions:[]}", 1, isMan);
        return state["CURRENT_MATCH"].get<long long>();
    }

    // The reply describes the player's current match whatever matchMobile says. That id only
    // decides CONT_FROM_MATCH.
    json getMatch(long long player, long long matchMobile) {
        return harness.get("GetMatch", {{"playerId", std::to_string(player)},
                                        {"matchMobile", std::to_string(matchMobile)}});
    }

    // rankBy and value are sent empty, and the position comes out as a plain number, 1 being the
    // best.
    long long position(long long player) {
        return harness.get("RankingPosition2",
                           {{"id", std::to_string(player)}, {"rankBy", ""}, {"value", ""}})["POS"];
    }

    // Root 1 won (both steps right), root 2 lost on the accept screen, root 3 (level 2) lost on
    // its second step: 300 - 30 + 130 points.
    const std::string kThreeCases =
        "{questions:[{idRoot:1,correct:true,like:1,level:1,steps:[{idStep:151,correct:true},"
        "{idStep:152,correct:true}]},{idRoot:2,correct:false,like:0,level:0,steps:[]},"
        "{idRoot:3,correct:true,like:-1,level:2,steps:[{idStep:351,correct:true},"
        "{idStep:352,correct:false}]}]}";

    ServerTestHarness harness;
    long long ana = 0;
};

TEST_F(MatchTest, ANewGameOpensAMatchWithTheBonus) {
    json state = upload(ana, -1, "{questions:[]}", 1, false);
    EXPECT_EQ(state["TOTAL_POINTS"], 50);
    EXPECT_EQ(state["NEW_GAME_BONUS"], 50);
    EXPECT_EQ(state["CORRECT_ANSWERS"], 0);
    EXPECT_EQ(state["INCORRECT_ANSWERS"], 0);
    EXPECT_EQ(state["PLAYER_LEVEL"], 1);
    EXPECT_EQ(state["ROOTS"], json::array());
    json match = getMatch(ana, state["CURRENT_MATCH"]);
    EXPECT_EQ(match["ID"], state["CURRENT_MATCH"]);
    // "F" follows from isMan being false in the upload that opened the match.
    EXPECT_EQ(match["CHARACTER_SEX"], "F");
    EXPECT_EQ(match["POINTS"], 50);
    // The exact text can be expected because the harness sets the server's clock, not the machine.
    EXPECT_EQ(match["MATCH_START"], "1/1/2020 10:00:00 AM");
    EXPECT_TRUE(match["MATCH_END"].is_null());
    EXPECT_TRUE(match["CONTINUES_FROM_MATCH_ID"].is_null());
}

TEST_F(MatchTest, AnUploadChangesPointsCountsAndRoots) {
    long long match = newGame(ana);
    json state = upload(ana, match, kThreeCases);
    EXPECT_EQ(state["CURRENT_MATCH"], match);
    // The sum is 450: the bonus stays in the total next to what the answers earn or cost.
    EXPECT_EQ(state["TOTAL_POINTS"], 50 + 300 - 30 + 130);
    EXPECT_EQ(state["NEW_GAME_BONUS"], 50);
    EXPECT_EQ(state["CORRECT_ANSWERS"], 1);
    // Root 3 counts as incorrect although its accept decision was right, because one of its steps
    // was wrong.
    EXPECT_EQ(state["INCORRECT_ANSWERS"], 2);
    EXPECT_EQ(state["ROOTS"], json::array({1, 2, 3}));
    json record = getMatch(ana, match);
    EXPECT_EQ(record["POINTS"], 450);
    // 300 - 30 = 270. Neither the bonus of 50 nor the 130 points of root 3, which is of level 2,
    // is part of it.
    EXPECT_EQ(record["POINTS_ON_LVL"], 270); // roots of level 1 (level 0 plays as 1)
    EXPECT_EQ(record["CORRECT_ANSWERS"], 1);
    EXPECT_EQ(record["INCORRECT_ANSWERS"], 2);
}

TEST_F(MatchTest, UploadingTheSameAnswersAgainCountsThemOnce) {
    long long match = newGame(ana);
    json first = upload(ana, match, kThreeCases);
    json second = upload(ana, match, kThreeCases);
    // Comparing the whole reply covers points, counts, roots and level at once, so a game that
    // lost the first reply can send its answers again.
    EXPECT_EQ(second, first);
    // Recorded roots sent again with other results change nothing.
    json third =
        upload(ana, match,
               "{questions:[{idRoot:1,correct:true,like:1,level:1,steps:[]},"
               "{idRoot:2,correct:true,like:1,level:1,steps:[{idStep:251,correct:true}]}]}");
    // Root 2 now claims a win with a new step. If the second result were taken, the total would
    // move away from 450.
    EXPECT_EQ(third["TOTAL_POINTS"], 450);
    EXPECT_EQ(third["ROOTS"], json::array({1, 2, 3}));
}

TEST_F(MatchTest, UnknownRootsAndStepsOfOtherRootsAreSkipped) {
    long long match = newGame(ana);
    json state =
        upload(ana, match,
               "{questions:[{idRoot:999,correct:true,like:0,level:1,steps:[]},"
               "{idRoot:2,correct:true,like:0,level:1,steps:[{idStep:151,correct:false}]}]}");
    EXPECT_EQ(state["ROOTS"], json::array({2}));
    // Step 151 belongs to root 1, so it is dropped and root 2 scores 100 as if sent without steps.
    // Had the wrong step counted, the root would not be among the correct answers.
    EXPECT_EQ(state["TOTAL_POINTS"], 50 + 100);
    EXPECT_EQ(state["CORRECT_ANSWERS"], 1);
}

TEST_F(MatchTest, AStaleMatchIdAppliesNothing) {
    long long first = newGame(ana);
    long long second = newGame(ana);
    // The rest means something only if the second game really has another id, hence the hard stop.
    ASSERT_NE(first, second);
    json state = upload(ana, first, kThreeCases);
    EXPECT_EQ(state["CURRENT_MATCH"], second);
    // The reply still shows the current match, with nothing but its opening bonus, so a game
    // holding an old id learns the new one from it.
    EXPECT_EQ(state["TOTAL_POINTS"], 50);
    EXPECT_EQ(state["ROOTS"], json::array());
}

TEST_F(MatchTest, ALevelRiseIsPaidOnceAtItsThresholdAndTheLevelNeverFalls) {
    // Thresholds the fixture's three cases can reach: level 2 at 300 points, level 3 at 900.
    harness.stop();
    // Written while the server is stopped, so that the next start reads it. The account stays, and
    // ana remains a valid id after the restart.
    testing::writeFile(harness.contentDir() / "settings.json",
                       R"({"LEVEL2_VAL": -100, "LEVEL3_VAL": 600, "MIN_LEVEL2_VAL": 300,
                           "MIN_LEVEL3_VAL": 900})");
    harness.start();
    long long match = newGame(ana);
    json state = upload(ana, match, "{questions:[]}", 2);
    EXPECT_EQ(state["PLAYER_LEVEL"], 1) << "below the threshold";
    EXPECT_EQ(state["TOTAL_POINTS"], 50);

    upload(ana, match, kThreeCases); // 400 points of the player's own
    EXPECT_EQ(getMatch(ana, match)["POINTS_ON_LVL"], 270);
    state = upload(ana, match, "{questions:[]}", 2);
    // The points were already enough after the previous upload, but that one asked for level 1. A
    // rise needs both the points and the request.
    EXPECT_EQ(state["PLAYER_LEVEL"], 2);
    EXPECT_EQ(state["TOTAL_POINTS"], 450 - 100); // LEVEL2_VAL
    // The count starts again on the new level. The 130 points of root 3, a level 2 case answered
    // before the rise, are not carried into it.
    EXPECT_EQ(getMatch(ana, match)["POINTS_ON_LVL"], 0);

    // Going down and up again, or asking for level 3 below its threshold, pays nothing.
    for (int level : {1, 2, 1, 2, 3}) {
        // Asking for 1 is ignored because a level never falls, asking for 2 again pays no second
        // bonus, and 3 needs 900 points, which 350 does not reach.
        state = upload(ana, match, "{questions:[]}", level);
        EXPECT_EQ(state["PLAYER_LEVEL"], 2) << level;
        EXPECT_EQ(state["TOTAL_POINTS"], 350) << level;
    }
    EXPECT_EQ(getMatch(ana, match)["PLAYER_LEVEL"], 2);
}

TEST_F(MatchTest, ContFromMatchTellsWhetherTheGamesMatchIsTheCurrentOne) {
    long long first = newGame(ana);
    EXPECT_EQ(getMatch(ana, first)["CONT_FROM_MATCH"], true);
    // An id that is not the current match gives false, not an error.
    EXPECT_EQ(getMatch(ana, -2)["CONT_FROM_MATCH"], false);
    long long second = newGame(ana);
    json record = getMatch(ana, first);
    EXPECT_EQ(record["ID"], second);
    EXPECT_EQ(record["CONT_FROM_MATCH"], false);
    // The new match remembers the one it replaced, while the first match of a player has null
    // here.
    EXPECT_EQ(record["CONTINUES_FROM_MATCH_ID"], first);
}

TEST_F(MatchTest, RankingIsByPointsWithTiesSharingAPosition) {
    long long bruno = harness.login("1002", "senhaDoBruno");
    long long carla = harness.login("1003", "senhaDaCarla");
    upload(ana, newGame(ana), kThreeCases); // 450
    newGame(bruno);                         // 50
    EXPECT_EQ(position(ana), 1);
    EXPECT_EQ(position(bruno), 2);
    // A position is one more than the number of players with more points: 450 and 50 stand above
    // 0, which gives 3.
    EXPECT_EQ(position(carla), 3); // no match yet: 0 points
    newGame(carla);
    EXPECT_EQ(position(bruno), 2);
    // With 50 points each, Bruno and Carla have only Ana above them, so both are second.
    EXPECT_EQ(position(carla), 2);
}

// cpp-httplib limits form bodies to 8192 bytes by default, and a long game's upload is larger than
// that.
TEST_F(MatchTest, AnUploadLongerThanEightKilobytesIsAccepted) {
    long long match = newGame(ana);
    std::string questions = "{questions:[";
    // The ids from 10000 to 10399 are not in the content, so these entries add length and are then
    // skipped.
    for (int i = 0; i < 400; ++i) {
        if (i > 0) questions += ",";
        questions += "{idRoot:" + std::to_string(10000 + i) +
                     ",correct:true,like:0,level:1,steps:[{idStep:1,correct:true}]}";
    }
    // The one known root stands last, so finding it in the reply shows that the body was read to
    // its end and not cut.
    questions += ",{idRoot:1,correct:true,like:0,level:1,steps:[]}]}";
    ASSERT_GT(questions.size(), 8192u);
    json state = upload(ana, match, questions);
    EXPECT_EQ(state["ROOTS"], json::array({1}));
}

} // namespace
} // namespace tribolan::server
