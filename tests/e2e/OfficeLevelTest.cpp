// An office level opened through the shell against the reference server: the intern of
// the player's sex, the name plate and the cases line, the ranking position from the
// server (and the known one when the office opens again), the back button to the menu
// (which stops the ranking poll), and the level screen kept class-wide after the level
// has gone.

#include "E2eFlows.h"

#include "game/GameLvlController.h"
#include "game/RankingBox.h"
#include "sync/RankingUpdater.h"

#include <array>
#include <cstdlib>
#include <functional>

namespace tribolan::testing {
namespace {

/// From the menu, a new game with the female intern, on to the office of level 1.
bool newGameToOffice(GameHarness& h) {
    if (!playNewGame(h, "ChooseCharScreen/btFemale")) return false;
    if (!h.tap("CategoryScreen/categoryContainer")) return failed(h.lastError());
    return h.runUntil([&] { return levelShown(h); }) || failed("no office");
}

TEST(OfficeLevelTest, TheFemaleInternWorksInLevelOneAndTheBackButtonLeavesForTheMenu) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(newGameToOffice(h));
    ASSERT_FALSE(h.state().isMan);
    ASSERT_TRUE(levelShown(h, 1));

    auto female = h.find("GameLvl1Screen/playerF");
    auto male = h.find("GameLvl1Screen/playerM");
    ASSERT_TRUE(female && male);
    EXPECT_EQ(female->alpha, 1);
    EXPECT_EQ(male->alpha, 0);
    EXPECT_EQ(h.text("GameLvl1Screen/playerName/nameText"),
              "Estagiário(a): " + h.state().userName.substr(0, 16) + "...");
    EXPECT_TRUE(RankingUpdater::rankingUpdateLoopRunning());

    // The server's ranking position reaches the box.
    ASSERT_TRUE(h.runUntil([&] {
        auto box = std::dynamic_pointer_cast<RankingBox>(h.find("GameLvl1Screen/rankingBox"));
        return box && box->positionText() != "–";
    })) << "no ranking position shown";
    EXPECT_EQ(std::to_string(RankingUpdater::lastRankingPosition()),
              h.text("GameLvl1Screen/rankingBox/ranking/rankingPos"));

    auto screen = GameLvlController::screen();
    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "back did not lead to the menu";
    EXPECT_FALSE(RankingUpdater::rankingUpdateLoopRunning());
    EXPECT_FALSE(h.find("GameLvlController"));
    EXPECT_EQ(GameLvlController::screen(), screen) << "the level screen is kept class-wide";

    // The office opened again shows the position already known: the server's next reply
    // names the same position, and an unchanged position is told to no listener.
    const std::string known = std::to_string(RankingUpdater::lastRankingPosition());
    if (h.visible("PopUpScore")) ASSERT_TRUE(h.tap("PopUpScore/btOk"));
    ASSERT_TRUE(h.runUntil([&] { return menuIdle(h); }));
    ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    h.advance(2000);
    EXPECT_EQ(h.text("GameLvl1Screen/rankingBox/ranking/rankingPos"), known);
}

TEST(OfficeLevelTest, EachLevelOfThePlayerOpensItsOwnOfficeAndLevelsAboveThreeOpenLevelThree) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(newGameToOffice(h));
    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return menuIdle(h); }));
    for (int stored : {2, 3, 4}) {
        const int level = std::min(stored, 3);
        if (h.visible("PopUpScore")) {
            ASSERT_TRUE(h.tap("PopUpScore/btOk"));
        }
        // The category screen reads the player's level from the database.
        h.query("UPDATE PLAYER SET PLEVEL = ? WHERE ID = ?", {stored, h.state().playerId});
        ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
        ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return levelShown(h, level); })) << "no level " << level;
        const std::string screen = "GameLvl" + std::to_string(level) + "Screen";
        EXPECT_EQ(h.find(screen + "/playerF")->alpha, 1);
        ASSERT_TRUE(h.tap(screen + "/btBack")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return menuIdle(h); }));
    }
}

} // namespace
} // namespace tribolan::testing

namespace tribolan::testing {
namespace {

/// An end of the day or of the game, reached by the next case opened.
struct LevelEnd {
    const char* name;
    std::function<void(Singleton&)> arrange;
    const char* screen;
};

class OfficeLevelEndTest : public ::testing::TestWithParam<LevelEnd> {};

TEST_P(OfficeLevelEndTest, TheNextCaseEndsTheLevelAndTheShellShowsItsScreenOverTheOffice) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    GetParam().arrange(h.state());
    // Held weakly, as the shell must keep the office alive itself.
    const std::weak_ptr<LevelScreen> office = GameLvlController::screen();
    if (const char* shot = std::getenv("TRIBOLAN_SHOT")) {
        h.runUntil([&] { return callShowing(h, "GameLvl1Screen") >= 0; }, 30000);
        h.screenshot(shot);
    }
    ASSERT_TRUE(answerNextCall(h, "GameLvl1Screen"));
    ASSERT_TRUE(h.runUntil([&] { return h.visible(GetParam().screen); }))
        << "no " << GetParam().screen;
    EXPECT_FALSE(h.find("GameLvlController")) << "the level is over";
    EXPECT_FALSE(RankingUpdater::rankingUpdateLoopRunning());
    ASSERT_TRUE(office.lock()) << "the office is gone";
    EXPECT_EQ(GameLvlController::screen(), office.lock());
    EXPECT_TRUE(office.lock()->onStage()) << "the office stays behind the closing screen";
    EXPECT_TRUE(h.visible("GameLvl1Screen/scoreCases"));
    ASSERT_TRUE(h.tap(std::string(GetParam().screen) + "/btBack")) << h.lastError();
    EXPECT_TRUE(h.runUntil([&] { return menuShown(h); }));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OfficeLevelEndTest,
    ::testing::Values(LevelEnd{"DailyLimit",
                               [](Singleton& s) { s.questionCount = s.maximumQuestionsPerDay; },
                               "ShiftOverScreen"},
                      LevelEnd{"EmptyPool", [](Singleton& s) { s.availableQuestionIds.clear(); },
                               "GameOverScreen"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan::testing
