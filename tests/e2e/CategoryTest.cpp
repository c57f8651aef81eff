// The category screen against the reference server: the card with the player's short
// name, the arrows through the categories (none for a single category), the start at
// the player's level, the server's tuning settings reaching play, and sharing the
// points in the web view: a login asked first, a share completed, the close button, a
// page that cannot load, and a web view left open when the screen goes.

#include "E2eFlows.h"

#include "core/Constants.h"
#include "game/GameLvlController.h"
#include "platform/web/ScriptedWebView.h"
#include "screens/CategoryController.h"
#include "sync/RankingUpdater.h"

#include <array>

namespace tribolan::testing {
namespace {

std::shared_ptr<CategoryController> categoryController(GameHarness& h) {
    return std::dynamic_pointer_cast<CategoryController>(h.find("CategoryController"));
}

bool reachCategory(GameHarness& h) {
    return universityLogin(h) && waitMenuIdle(h) && playNewGame(h);
}

TEST(CategoryTest, TheArrowsStepRoundTheCategoriesAndTheCardStartsTheLevelInOne) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    auto screen = categoryController(h);
    ASSERT_TRUE(screen);
    const auto categories = screen->categories();
    ASSERT_GE(categories.size(), 3u) << "the sample content has several categories";
    EXPECT_EQ(h.text("CategoryScreen/categoryName"), categories[0].name + "\n \nAna S.");
    EXPECT_EQ(h.find("CategoryScreen/btLeft")->alpha, 1);

    ASSERT_TRUE(h.tap("CategoryScreen/btLeft")) << h.lastError();
    EXPECT_EQ(screen->index(), categories.size() - 1) << "left of the first is the last";
    ASSERT_TRUE(h.tap("CategoryScreen/btRight")) << h.lastError();
    ASSERT_TRUE(h.tap("CategoryScreen/btRight")) << h.lastError();
    EXPECT_EQ(screen->index(), 1u);
    EXPECT_EQ(h.text("CategoryScreen/categoryName"), categories[1].name + "\n \nAna S.");

    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    EXPECT_EQ(h.state().categoryId, categories[1].id);
    EXPECT_FALSE(h.state().availableQuestionIds.empty()) << "the category's pool is loaded";
}

// The sample content has a deleted category and a disabled one: the table keeps both.
TEST(CategoryTest, DisabledAndDeletedCategoriesAreNotOffered) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    auto stored = h.query("SELECT ID, ENABLED FROM CATEGORY ORDER BY ID");
    ASSERT_TRUE(stored);
    std::vector<int> enabled, offered;
    for (const auto& row : *stored)
        if (row.getInt("ENABLED") != 0) enabled.push_back(static_cast<int>(row.getInt("ID")));
    ASSERT_LT(enabled.size(), stored->size()) << "the sample content keeps some switched off";
    for (const auto& category : categoryController(h)->categories())
        offered.push_back(category.id);
    EXPECT_EQ(offered, enabled);
}

TEST(CategoryTest, ASingleCategoryHasNoArrows) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    // The login's category list may still be on its way: it would bring the others back.
    ASSERT_TRUE(h.waitNet());
    auto first = h.query("SELECT ID FROM CATEGORY ORDER BY ID LIMIT 1");
    ASSERT_TRUE(first && !first->empty());
    h.query("DELETE FROM CATEGORY WHERE ID <> ?", {first->front().getInt("ID")});
    ASSERT_TRUE(playNewGame(h));
    auto left = std::dynamic_pointer_cast<Button>(h.find("CategoryScreen/btLeft"));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->alpha, 0);
    EXPECT_FALSE(left->mouseEnabled);
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    EXPECT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
}

// What the server sends in its settings is what the office plays by.
TEST(CategoryTest, TheServersSettingsReachPlay) {
    GameHarness::Options options;
    options.serverSettings = {
        {"FIRST_ANS_CORR_VAL", 150}, {"FIRST_ANS_WRONG_VAL", -40}, {"SEC_ANS_CORR_VAL", 120},
        {"SEC_ANS_WRONG_VAL", -90},  {"MAX_QUESTIONS_DAY", 2},     {"LEVEL2_VAL", -250},
        {"MIN_LEVEL2_VAL", 900},     {"MIN_LEVEL3_VAL", 2500},     {"TIME_DOOR", 2000},
        {"TIME_PC", 2100},           {"TIME_PHONE", 2200},         {"TIME_MANAGER", 2300}};
    GameHarness h(options);
    ASSERT_TRUE(reachCategory(h));
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    const Singleton& s = h.state();
    EXPECT_EQ(s.questionAccpetPoint, 150);
    EXPECT_EQ(s.questionAccpetWrongPoint, -40);
    EXPECT_EQ(s.questionPoint, 120);
    EXPECT_EQ(s.questionWrongPoint, -90);
    EXPECT_EQ(s.minLvlCosts[0], 900);
    EXPECT_EQ(s.minLvlCosts[1], 2500);
    EXPECT_EQ(s.nextLvlCost, -250) << "level 1's cost of the next level";
    EXPECT_EQ(s.questionTimes, (std::vector<int>{2000, 2100, 2200, 2300}));
    // The daily maximum of 2: the case after the second ends the day. Calls are answered
    // until it does; a call that opens nothing (its channel still held by the case it
    // brought) is followed by the next one, so the test does not hang on which channel
    // the random arrivals ring first.
    for (int taps = 0; taps < 12 && !h.visible("ShiftOverScreen"); ++taps) {
        const int before = h.state().questionCount;
        ASSERT_TRUE(answerNextCall(h, "GameLvl1Screen", 20000));
        h.runUntil([&] { return h.state().questionCount > before || h.visible("ShiftOverScreen"); },
                   8000);
        ASSERT_LE(h.state().questionCount, 2) << "a case opened past the daily maximum";
        if (h.visible("ShiftOverScreen"))
            ASSERT_EQ(h.state().questionCount, 2) << "the day ended early";
        // "Ver depois" closes each case of the day, so that the next call can open one.
        if (h.visible("AcceptQuestionScreen")) {
            ASSERT_TRUE(h.tap("AcceptQuestionScreen/btSkip")) << h.lastError();
        }
    }
    EXPECT_TRUE(h.runUntil([&] { return h.visible("ShiftOverScreen"); }));
    EXPECT_EQ(h.state().questionCount, 2);
}

/// Opens the share of one button; the web view it opened.
std::shared_ptr<ScriptedWebView> openShare(GameHarness& h, const std::string& button) {
    if (!h.tap("CategoryScreen/" + button)) {
        ADD_FAILURE() << h.lastError();
        return nullptr;
    }
    auto view = h.webViews().last();
    if (!view) ADD_FAILURE() << "no web view for " << button;
    return view;
}

TEST(CategoryTest, TwitterAsksForALoginFirstThenTheTweetCompletesTheShare) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    h.state().userPoints = 730;
    auto first = openShare(h, "btTweet");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lastRequestedURL().rfind("https://", 0), 0u);
    EXPECT_NE(first->lastRequestedURL().find("Eu%20fiz%20730%20pontos"), std::string::npos);
    EXPECT_TRUE(h.visible("CategoryScreen/loading"));
    EXPECT_FALSE(h.find("CategoryScreen/btShareFb")->mouseEnabled) << "one share at a time";
    first->visit("https://twitter.com/share");
    EXPECT_TRUE(first->isShown());
    EXPECT_TRUE(h.visible("CategoryScreen/lightbox"));
    EXPECT_FALSE(h.visible("CategoryScreen/loading"));

    first->changeLocation("https://twitter.com/sessions");
    EXPECT_TRUE(first->isDisposed());
    auto second = h.webViews().last();
    ASSERT_NE(second, first) << "the share starts again after the login";
    EXPECT_FALSE(h.find("PopUpShareDone")) << "no popup for the login step";
    second->visit("https://twitter.com/share");
    second->changeLocation("https://twitter.com/intent/tweet/complete");
    EXPECT_TRUE(second->isDisposed());
    ASSERT_TRUE(h.visible("PopUpShareDone"));
    EXPECT_EQ(h.text("PopUpShareDone/text"), "Procedimento concluído!");
    EXPECT_TRUE(h.find("CategoryScreen/btShareFb")->mouseEnabled);
    ASSERT_TRUE(h.tap("PopUpShareDone/btOk")) << h.lastError();
    EXPECT_FALSE(h.find("PopUpShareDone"));
}

TEST(CategoryTest, TheCloseButtonEndsAShareQuietlyAndAPageThatCannotLoadSaysSo) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    auto view = openShare(h, "btShareGPlus");
    ASSERT_TRUE(view);
    view->visit("https://plus.google.com/share");
    ASSERT_TRUE(h.tap("CategoryScreen/closeWebView")) << h.lastError();
    EXPECT_TRUE(view->isDisposed());
    EXPECT_FALSE(h.find("PopUpShareDone"));
    EXPECT_FALSE(h.visible("CategoryScreen/lightbox"));

    auto failing = openShare(h, "btShareFb");
    ASSERT_TRUE(failing);
    failing->fail("could not resolve host");
    EXPECT_TRUE(failing->isDisposed());
    EXPECT_TRUE(h.visible("PopUpInternet"));
    EXPECT_FALSE(h.find("PopUpShareDone"));
}

TEST(CategoryTest, LeavingTheScreenClosesAShareStillOpen) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    auto view = openShare(h, "btShareFb");
    ASSERT_TRUE(view);
    view->visit("https://www.facebook.com/dialog/feed");
    // The waiting overlay and the dimming layer keep the card out of reach; the screen
    // can still go, as when the shell routes elsewhere.
    Engine::currentInstance()->customEventHandler(Constants::SHOW_GAME_LVL1);
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    EXPECT_TRUE(view->isDisposed());
}

TEST(CategoryTest, TheRankingButtonShowsTheLatestPositionOrNone) {
    GameHarness h;
    ASSERT_TRUE(reachCategory(h));
    ASSERT_TRUE(h.tap("CategoryScreen/btRanking")) << h.lastError();
    ASSERT_TRUE(h.visible("RankingPositionBox"));
    EXPECT_EQ(h.text("RankingPositionBox/text"), "Sua posição no ranking: sem posição");
    ASSERT_TRUE(h.tap("RankingPositionBox/btOk")) << h.lastError();
    EXPECT_FALSE(h.find("RankingPositionBox"));

    // After a level has asked the server, the box has a position.
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    ASSERT_TRUE(h.runUntil([&] { return RankingUpdater::lastRankingPosition() > 0; }));
    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack")) << h.lastError();
    ASSERT_TRUE(waitMenuIdle(h));
    if (h.visible("PopUpScore")) {
        ASSERT_TRUE(h.tap("PopUpScore/btOk"));
    }
    ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
    ASSERT_TRUE(h.tap("CategoryScreen/btRanking")) << h.lastError();
    EXPECT_EQ(h.text("RankingPositionBox/text"),
              "Sua posição no ranking: " + std::to_string(RankingUpdater::lastRankingPosition()) +
                  "º");
}

} // namespace
} // namespace tribolan::testing
