// A new game through the character choice, for both kinds of player, until the
// category screen: the character's sex, the counters and play time started afresh,
// the player's row reset, and the match opened on the server for a university player.

#include "E2eFlows.h"

#include "platform/analytics/RecordingTracker.h"

namespace tribolan::testing {
namespace {

struct NewGameCase {
    const char* name;
    bool university;
    const char* button;
    bool isMan;
    const char* sex;
};

void PrintTo(const NewGameCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseCharTest : public ::testing::TestWithParam<NewGameCase> {};

TEST_P(ChooseCharTest, NewGameReachesTheCategoryScreenWithAFreshStart) {
    const NewGameCase c = GetParam();
    GameHarness h;
    if (c.university)
        ASSERT_TRUE(universityLogin(h, "201600789", "consumidor16"));
    else
        ASSERT_TRUE(facebookLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    const int uploads = h.requestsTo("UpdateQuestionsInfo");

    // Scores of a game played before, in this session.
    Singleton& s = h.state();
    s.isMan = !c.isMan;
    s.userPoints = 420;
    s.corrAnsQuestions = 6;
    s.incorrAnsQuestions = 3;
    s.sessionCorrAnsQuestions = 4;
    s.sessionIncorrAnsQuestions = 2;
    s.questionCount = 9;
    s.currLvl = 2;
    h.advance(60000); // play time that the new game must not count

    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    // A university player's first synchronisation already opened a match on the server,
    // which the new game replaces after asking.
    ASSERT_TRUE(h.runUntil(
        [&] { return h.visible("InitialScreen/popUpN") || h.visible("ChooseCharScreen"); }));
    EXPECT_EQ(h.visible("InitialScreen/popUpN"), c.university);
    if (c.university) {
        ASSERT_TRUE(h.tap("InitialScreen/popUpN/btAccept")) << h.lastError();
    }
    ASSERT_TRUE(h.runUntil([&] { return h.visible("ChooseCharScreen"); })) << "no character choice";
    EXPECT_FALSE(h.visible("ChooseCharScreen/btBack"));
    EXPECT_FALSE(h.visible("ChooseCharScreen/loading"));
    EXPECT_EQ(s.matchId, -1);

    ASSERT_TRUE(h.tap(std::string("ChooseCharScreen/") + c.button)) << h.lastError();
    EXPECT_EQ(s.isMan, c.isMan);
    // The choice starts a game; the category screen then reads the player back from the
    // database (a social player, who has no match on the server, reads as new again until
    // the next menu looks at the first-game setting).
    EXPECT_FALSE(s.newPlayer);
    ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); })) << "no category screen";

    EXPECT_EQ(s.isMan, c.isMan);
    EXPECT_EQ(s.userPoints, 0);
    EXPECT_EQ(s.corrAnsQuestions, 0);
    EXPECT_EQ(s.incorrAnsQuestions, 0);
    EXPECT_EQ(s.sessionCorrAnsQuestions, 0);
    EXPECT_EQ(s.sessionIncorrAnsQuestions, 0);
    EXPECT_EQ(s.questionCount, 0);
    EXPECT_EQ(s.currLvl, 1);
    EXPECT_TRUE(s.newSession);
    EXPECT_LT(s.getSessionTime(), 30) << "the play time was not restarted";

    const DbRow row = playerRow(h);
    EXPECT_EQ(row.getText("SEX_CHAR"), c.sex);
    EXPECT_EQ(row.getInt("POINTS"), 0);
    EXPECT_EQ(row.getInt("CORR_ANSD_QUEST"), 0);
    EXPECT_EQ(row.getInt("INCORR_ANSD_QUEST"), 0);
    auto answered = h.query("SELECT ID FROM QUESTION_ROOT WHERE ALREADY_ANSWER = 1");
    EXPECT_FALSE(answered) << "answers of the old game are still marked";

    if (c.university) {
        EXPECT_GT(s.matchId, 0) << "no match opened on the server";
        EXPECT_TRUE(requestsAre(h, "UpdateQuestionsInfo", uploads + 1));
    } else {
        EXPECT_EQ(s.matchId, -1);
        EXPECT_TRUE(requestsAre(h, "UpdateQuestionsInfo", 0));
    }
    EXPECT_TRUE(h.tracker().hasEvent("Game Android", "Novo Jogo", c.sex));
    EXPECT_TRUE(h.tracker().hasEvent("Game Android", "Exibir", "Tela de Categorias"));
}

// The choice stays open while the new game is set up: a second tap starts the set-up
// again with the new choice, and only that one goes on.
TEST(ChooseCharSecondTapTest, ASecondChoiceWhileSettingUpWins) {
    GameHarness h;
    ASSERT_TRUE(facebookLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("ChooseCharScreen"); }));
    // The new match's question update is held at the server while the player taps again.
    h.holdRequests("UpdateQuestionsSocial");
    ASSERT_TRUE(h.tap("ChooseCharScreen/btMale")) << h.lastError();
    h.frames(5);
    ASSERT_FALSE(categoryShown(h));
    ASSERT_TRUE(h.tap("ChooseCharScreen/btFemale")) << h.lastError();
    h.frames(5);
    EXPECT_FALSE(categoryShown(h));
    h.releaseRequests();
    ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
    EXPECT_FALSE(h.state().isMan);
    EXPECT_EQ(playerRow(h).getText("SEX_CHAR"), "F");
    EXPECT_EQ(h.tracker().eventCount("Game Android", "Exibir"), 1)
        << "the category screen was opened twice";
}

INSTANTIATE_TEST_SUITE_P(Players, ChooseCharTest,
                         ::testing::Values(NewGameCase{"UniversityFemale", true, "btFemale", false,
                                                       "F"},
                                           NewGameCase{"FacebookMale", false, "btMale", true, "M"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan::testing
