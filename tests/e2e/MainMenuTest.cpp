// The main menu against the reference server: the continue rule for both kinds of
// player, the new-game confirmation, the sync-error box ("Jogar", "Tentar") and the
// offline new game, and the leave pop-up on the back key.

#include "E2eFlows.h"

#include "core/Engine.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/display/Stage.h"

namespace tribolan::testing {
namespace {

constexpr const char* kOfflineNewGame =
    "Não é possível iniciar um novo jogo sem conexão com a internet.";

/// The player closes the game and opens it again: the saved login leads to the next
/// menu. (The category screen, a stand-in for now, has no way back to the menu.)
bool reopenGame(GameHarness& h) {
    h.restart();
    return waitMenuIdle(h) || failed("the next menu did not finish its synchronisation");
}

/// Shows the menu anew (by way of the instructions), which synchronises again.
bool rebuildMenu(GameHarness& h) {
    if (!h.tap("InitialScreen/btInstruction")) return failed(h.lastError());
    if (!h.runUntil([&] { return h.visible("InstructionScreen"); }))
        return failed("no instructions");
    if (!h.tap("InstructionScreen/btClose")) return failed(h.lastError());
    return h.runUntil([&] { return menuShown(h); }) || failed("no menu after the instructions");
}

TEST(MainMenuTest, SocialPlayerWithoutAGameGoesStraightToTheChoiceAndThenMayContinue) {
    GameHarness h;
    ASSERT_TRUE(facebookLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    EXPECT_FALSE(h.visible("InitialScreen/btContinue"));
    EXPECT_TRUE(h.state().newPlayer);
    EXPECT_EQ(h.requestsTo("GetMatch"), 0) << "a social player has no match on the server";
    EXPECT_TRUE(requestsAre(h, "UpdateQuestionsInfo", 0));

    // No game to lose: no confirmation.
    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    bool confirmationShown = false;
    ASSERT_TRUE(h.runUntil([&] {
        confirmationShown = confirmationShown || h.visible("InitialScreen/popUpN");
        return h.visible("ChooseCharScreen");
    }));
    EXPECT_FALSE(confirmationShown);
    ASSERT_TRUE(h.tap("ChooseCharScreen/btMale")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
    ASSERT_TRUE(reopenGame(h));

    EXPECT_TRUE(h.visible("InitialScreen/btContinue")) << "no continue after the first game";
    EXPECT_FALSE(h.state().newPlayer);

    // Now a new game would replace this one: it asks first; rejecting changes nothing.
    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); })) << "no confirmation";
    ASSERT_TRUE(h.tap("InitialScreen/popUpN/btReject")) << h.lastError();
    EXPECT_FALSE(h.visible("InitialScreen/popUpN"));
    h.advance(500);
    EXPECT_TRUE(menuShown(h));
    EXPECT_FALSE(h.find("ChooseCharScreen"));

    ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
    EXPECT_TRUE(categoryShown(h));
    EXPECT_TRUE(h.tracker().hasPageview("/AndroidContinuar"));
}

TEST(MainMenuTest, UniversityPlayerWithoutAMatchLosesContinueOnceTheMatchRecordArrives) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    // The server's match record is held back, so the menu is seen before it arrives.
    h.holdRequests("GetMatch");
    ASSERT_TRUE(submitUniversityLogin(h, "201500457", "codigocivil15"));
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));
    // The server has not answered yet: the session knows of no match (-2).
    EXPECT_EQ(h.state().matchId, -2);
    EXPECT_TRUE(h.visible("InitialScreen/btContinue"));
    h.releaseRequests();

    ASSERT_TRUE(h.runUntil([&] { return !h.visible("InitialScreen/btContinue"); }))
        << "continue stays for a player the server has no match for";
    EXPECT_EQ(h.state().matchId, -1);
    EXPECT_TRUE(h.state().newPlayer);
    ASSERT_TRUE(waitMenuIdle(h));
    EXPECT_FALSE(h.visible("InitialScreen/btContinue"));

    ASSERT_TRUE(playNewGame(h, "ChooseCharScreen/btFemale"));
    const int match = h.state().matchId;
    EXPECT_GT(match, 0) << "the new game opened no match on the server";
    ASSERT_TRUE(reopenGame(h));
    EXPECT_TRUE(h.visible("InitialScreen/btContinue")) << "no continue with a match on the server";
    EXPECT_EQ(h.state().matchId, match);
    EXPECT_FALSE(h.state().newPlayer);
}

enum class SyncChoice { PlayOffline, Retry };

void PrintTo(SyncChoice c, std::ostream* os) {
    *os << (c == SyncChoice::PlayOffline ? "Jogar" : "Tentar");
}

class SyncErrorTest : public ::testing::TestWithParam<SyncChoice> {};

TEST_P(SyncErrorTest, OffersJogarAndTentarWhenTheServerIsGone) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(reopenGame(h)); // now with a match on the server: continue is offered
    ASSERT_TRUE(h.visible("InitialScreen/btContinue"));
    EXPECT_FALSE(h.visible("InitialScreen/syncError"));

    h.stopServer();
    ASSERT_TRUE(rebuildMenu(h));
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/syncError"); }))
        << "no sync-error box";
    EXPECT_EQ(buttonLabel(h, "InitialScreen/syncError/btOffline"), "Jogar");
    EXPECT_EQ(buttonLabel(h, "InitialScreen/syncError/btRetry"), "Tentar");
    // Every request of the failed synchronisation has come back.
    ASSERT_TRUE(h.runUntil([&] { return h.app().http().inFlight() == 0; }));

    if (GetParam() == SyncChoice::PlayOffline) {
        ASSERT_TRUE(h.tap("InitialScreen/syncError/btOffline")) << h.lastError();
        EXPECT_FALSE(h.visible("InitialScreen/syncError"));
        EXPECT_FALSE(h.visible("InitialScreen/loading"));
        h.advance(2000);
        EXPECT_FALSE(h.visible("InitialScreen/syncError")) << "the box came back by itself";

        // A new game needs the server.
        ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpNewGameOffline"); }));
        EXPECT_EQ(h.text("InitialScreen/popUpNewGameOffline/text"), kOfflineNewGame);
        EXPECT_EQ(buttonLabel(h, "InitialScreen/popUpNewGameOffline/btOk"), "Continuar");
        EXPECT_FALSE(h.visible("ChooseCharScreen"));
        ASSERT_TRUE(h.tap("InitialScreen/popUpNewGameOffline/btOk")) << h.lastError();
        EXPECT_FALSE(h.visible("InitialScreen/popUpNewGameOffline"));
        EXPECT_FALSE(h.visible("InitialScreen/syncError"));

        // The current game goes on from the local data.
        ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
        EXPECT_TRUE(categoryShown(h));
    } else {
        const int matchRequests = h.requestsTo("GetMatch");
        const int uploads = h.requestsTo("UpdateQuestionsInfo");
        h.startServer();
        ASSERT_TRUE(h.tap("InitialScreen/syncError/btRetry")) << h.lastError();
        EXPECT_FALSE(h.visible("InitialScreen/syncError"));
        ASSERT_TRUE(waitMenuIdle(h)) << "the retried synchronisation did not end";
        EXPECT_FALSE(h.visible("InitialScreen/syncError"));
        // The whole synchronisation ran again, the match exchange included.
        EXPECT_TRUE(requestsAre(h, "GetMatch", matchRequests + 1));
        EXPECT_TRUE(requestsAre(h, "UpdateQuestionsInfo", uploads + 1));
        EXPECT_TRUE(h.visible("InitialScreen/btContinue"));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, SyncErrorTest,
                         ::testing::Values(SyncChoice::PlayOffline, SyncChoice::Retry),
                         [](const auto& info) {
                             return info.param == SyncChoice::PlayOffline ? "Jogar" : "Tentar";
                         });

/// A press and release on the middle of the object, and of the next frame only its
/// start (the screen change it asked for), so that nothing comes back from the network
/// in between.
bool tapWithoutFrame(GameHarness& h, const std::string& path) {
    auto object = h.find(path);
    if (!object || !object->visibleOnStage()) return failed(path + " cannot be tapped");
    const Rect r = object->globalMatrix().apply(object->localBounds());
    const Point p{r.x + r.width / 2, r.y + r.height / 2};
    Stage& stage = h.app().stage();
    stage.pointerMove(p);
    stage.pointerDown(p);
    stage.pointerUp(p);
    h.app().engine()->applyQueuedRoute();
    return true;
}

TEST(MainMenuTest, NewGameProbeAnsweredAfterTheMenuWasLeftDoesNothing) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    // The player taps "new game" and, before the server has answered the probe, leaves
    // for the instructions and comes back: a new menu replaces the one that asked.
    ASSERT_TRUE(tapWithoutFrame(h, "InitialScreen/btNewGame"));
    ASSERT_TRUE(tapWithoutFrame(h, "InitialScreen/btInstruction"));
    ASSERT_TRUE(h.visible("InstructionScreen"));
    ASSERT_TRUE(tapWithoutFrame(h, "InstructionScreen/btClose"));
    ASSERT_TRUE(menuShown(h));

    ASSERT_TRUE(h.runUntil([&] { return h.requestsTo("SetQuestionRating") == 1; }));
    ASSERT_TRUE(waitMenuIdle(h));
    h.advance(500);
    EXPECT_TRUE(menuShown(h));
    EXPECT_FALSE(h.find("ChooseCharScreen")) << "the old menu's probe started a new game";
    EXPECT_FALSE(h.visible("InitialScreen/popUpN"));
}

TEST(MainMenuTest, InstructionsAndBackShowNoStatisticsBox) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(rebuildMenu(h));
    EXPECT_FALSE(h.find("PopUpScore"));
    EXPECT_TRUE(h.tracker().hasPageview("/AndroidInstruções"));
}

TEST(MainMenuTest, BackKeyPressedTwiceShowsOneLeavePopup) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));

    EXPECT_TRUE(h.driver().keyBack()) << "the game let the system handle the back key";
    ASSERT_TRUE(h.find("PopUpClose")) << h.lastError();
    EXPECT_FALSE(h.driver().keyBack());
    EXPECT_TRUE(h.find("PopUpClose")) << h.lastError(); // still exactly one
    EXPECT_EQ(buttonLabel(h, "PopUpClose/btReject"), "NÃO");
    EXPECT_EQ(buttonLabel(h, "PopUpClose/btAccept"), "SIM");

    ASSERT_TRUE(h.tap("PopUpClose/btReject")) << h.lastError();
    EXPECT_FALSE(h.find("PopUpClose"));
    EXPECT_TRUE(h.app().running());
    EXPECT_TRUE(menuShown(h));

    EXPECT_TRUE(h.driver().keyBack());
    ASSERT_TRUE(h.find("PopUpClose")) << "no pop-up after NÃO";
    ASSERT_TRUE(h.tap("PopUpClose/btAccept")) << h.lastError();
    EXPECT_FALSE(h.app().running());
}

} // namespace
} // namespace tribolan::testing

namespace tribolan::testing {
namespace {

// The whole path the game has today: menu, new game, category, office, back to the menu,
// where the end-of-match statistics box counts the play time from the new game.
TEST(MainMenuTest, FromTheOfficeBackToTheMenuShowsTheStatisticsBox) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    EXPECT_FALSE(h.visible("PopUpScore")) << "a login leads to the menu without the box";
    h.advance(600000); // ten minutes at the menu, before the new game
    ASSERT_TRUE(playNewGame(h));
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h); })) << "no office";
    EXPECT_EQ(h.state().currLvl, 1);
    EXPECT_FALSE(h.state().firstTimePopUp);
    h.advance(61000);
    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h) && h.visible("PopUpScore"); }))
        << "no statistics box on the way back from the office";
    // From the new game on: a minute and a little, not the ten minutes before it.
    EXPECT_EQ(h.text("PopUpScore/textBox").substr(0, 22), "Tempo de Jogo : 00:01:");
    ASSERT_TRUE(h.tap("PopUpScore/btOk")) << h.lastError();
    EXPECT_FALSE(h.find("PopUpScore"));
}

} // namespace
} // namespace tribolan::testing
