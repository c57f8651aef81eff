// Points and levels: what each answer stores, 0-point settings, the score panel, the
// progress bar, and the level-up offer (deferred, declined, offered again, accepted).

#include "game/PointController.h"
#include "game/OfficeFixture.h"
#include "game/QuestionChain.h"

namespace tribolan::test {
namespace {

// Cases about answers go through taps on the open case; the others call increasePoint() directly.
// points() needs build() first, as it reads the question controller.
class PointControllerTest : public OfficeFixture {
protected:
    // The player's row is stored before any test builds its level.
    void SetUp() override { addPlayer(); }
    PointController& points() { return qc->pointControl(); }
};

TEST_F(PointControllerTest, EachAnswerIsStoredOnceWithItsSignAndCount) {
    // The root leads to step 10, whose next step is 0, so the case takes two answers: accepting
    // it, then the step.
    addRoot(1, 0, 0, 10);
    addStep(10, 1, 0);
    build();
    openCase();
    tapOn(caseButton(true)); // +100, a step follows: only the player's values
    EXPECT_EQ(playerRow().getInt("POINTS"), 100);
    EXPECT_EQ(playerRow().getInt("CORR_ANSD_QUEST"), 0);
    pressAndRelease(caseButton(false)); // -70: the case is lost
    // 100 - 70 leaves 30. The case adds one wrong answer and one daily question; the correct
    // accept before it adds to neither count, because a step still followed.
    const DbRow player = playerRow();
    EXPECT_EQ(player.getInt("POINTS"), 30);
    EXPECT_EQ(player.getInt("INCORR_ANSD_QUEST"), 1);
    EXPECT_EQ(player.getInt("CORR_ANSD_QUEST"), 0);
    EXPECT_EQ(player.getInt("DAILY_QUESTIONS"), 1);
    EXPECT_EQ(stepRow(10).getInt("IS_CORRECT"), 0);
    EXPECT_EQ(Singleton::getInstance().incorrAnsQuestions, 1);
    EXPECT_EQ(Singleton::getInstance().corrAnsQuestions, 0);
}

TEST_F(PointControllerTest, ZeroPointSettingsStoreAndCountNothing) {
    Singleton& s = Singleton::getInstance();
    // Both the right and the wrong value are zero and set before the case opens, so the accept is
    // worth nothing whichever way it goes.
    s.questionAccpetPoint = 0;
    s.questionAccpetWrongPoint = 0;
    addRoot(1, 0, 0);
    addRoot(2, 0, 0);
    build();
    openCase();
    tapOn(caseButton(true));
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 0);
    EXPECT_EQ(s.corrAnsQuestions + s.incorrAnsQuestions, 0);
    EXPECT_EQ(playerRow().getInt("DAILY_QUESTIONS"), 0);
    EXPECT_EQ(points().scorePanel()->changeText(), "");
}

TEST_F(PointControllerTest, TheScorePanelShowsTheChangeInItsColour) {
    build();
    auto panel = points().scorePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), screen.get());
    points().increasePoint(100, false);
    EXPECT_EQ(panel->changeText(), "+100");
    EXPECT_EQ(panel->scoreText(), "100");
    EXPECT_TRUE(panel->isPlaying()); // the pulse
    // The change text holds just the latest change, while the score is the running total: 100 - 70
    // = 30.
    points().increasePoint(-70, false);
    EXPECT_EQ(panel->changeText(), "-70");
    EXPECT_EQ(panel->scoreText(), "30");
    // About 33 display frames, enough for the pulse to end and the panel to return to its first
    // frame.
    advance(1100);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_EQ(panel->currentFrame(), 1);
}

TEST_F(PointControllerTest, ThePopupWaitsForTheOpenCaseScreen) {
    // 650 plus the 100 for accepting passes 700 while the case still has a step to answer, so the
    // offer has to be held back until that answer closes the case.
    Singleton::getInstance().userPoints = 650;
    addRoot(1, 0, 0, 10);
    addStep(10, 1, 0);
    build();
    openCase();
    tapOn(caseButton(true)); // 750: the threshold of 700 is reached on the accept screen
    EXPECT_FALSE(points().popupOpen());
    EXPECT_TRUE(points().popupWaiting());
    pressAndRelease(caseButton(true));
    EXPECT_TRUE(points().popupOpen());
    // No level cost is set in this test, unlike in the one that takes level two.
    EXPECT_EQ(points().lvlUpScreen()->costText(), "0");
    EXPECT_TRUE(QuestionController::questionHasFocus);
    EXPECT_GT(screen->getChildIndex(points().lvlUpScreen().get()), 0);
}

TEST_F(PointControllerTest, ADeclinedPopupIsOfferedAgainByTheBar) {
    Singleton& s = Singleton::getInstance();
    // The score runs 690, 790 (offered), 890 (no new offer), 390 (below 700, which clears the
    // earlier offer) and 990 (offered again). Declining changes no points, and it gives the focus
    // back.
    s.userPoints = 690;
    build();
    points().increasePoint(100, false);
    ASSERT_TRUE(points().popupOpen());
    tapOn(points().lvlUpScreen()->btReject());
    EXPECT_FALSE(points().popupOpen());
    EXPECT_FALSE(QuestionController::questionHasFocus);
    EXPECT_TRUE(points().barIsButton());
    points().increasePoint(100, false); // already offered: no popup by itself
    EXPECT_FALSE(points().popupOpen());
    tapOn(points().progressBar());
    EXPECT_TRUE(points().popupOpen());
    tapOn(points().lvlUpScreen()->btReject());
    points().increasePoint(-500, false); // below the threshold: the bar is no button
    EXPECT_FALSE(points().barIsButton());
    points().increasePoint(600, false); // reached again: offered again
    EXPECT_TRUE(points().popupOpen());
}

TEST_F(PointControllerTest, TakingLevelTwoCostsAHundredPoints) {
    Singleton& s = Singleton::getInstance();
    s.userPoints = 650;
    // The cost shown and charged comes from here: 650 + 100 - 100 brings the player back to 650.
    s.nextLvlCost = s.lvlCosts[0];
    build();
    points().increasePoint(100, false);
    ASSERT_TRUE(points().popupOpen());
    EXPECT_EQ(points().lvlUpScreen()->costText(), "-100");
    tapOn(points().lvlUpScreen()->btAccept());
    EXPECT_EQ(s.userPoints, 650);
    EXPECT_EQ(controllerEvents(Constants::LEVEL_UP_SCREEN), 1);
    EXPECT_FALSE(points().popupOpen());
}

TEST_F(PointControllerTest, ALevelStartedAtTheThresholdShowsATappableBarAndNoPopup) {
    // Already past 700 when the level is built, so no change of points crosses the threshold; the
    // bar alone carries the offer.
    Singleton::getInstance().userPoints = 800;
    build();
    EXPECT_FALSE(points().popupOpen());
    EXPECT_TRUE(points().barIsButton());
}

TEST_F(PointControllerTest, LevelThreeHasNoBarAndNoOffer) {
    Singleton::getInstance().userPoints = 200000;
    build(3);
    // The bar object still exists on level 3 but is attached to nothing, so the check is on its
    // parent and not on null.
    EXPECT_EQ(points().progressBar()->parent(), nullptr);
    points().increasePoint(100, false);
    EXPECT_FALSE(points().popupOpen());
}

TEST_F(PointControllerTest, TheFeedbackTextTakesThePopupAwayWithItsFocus) {
    Singleton::getInstance().userPoints = 690;
    addRoot(1, 0, 0, 0, "Explicação");
    build();
    points().increasePoint(100, false);
    ASSERT_TRUE(points().popupOpen());
    qc->chain().showFeedBackButton("Explicação");
    // Adding a child again moves it to the front; a tap at its centre would otherwise land on the
    // popup.
    screen->addChild(find("feedBackButton")); // above the popup, to be reached
    tapOn(find("feedBackButton"));
    EXPECT_FALSE(points().popupOpen());
    // The focus flag is static, so it does not go away with the popup and has to be released when
    // the popup closes.
    EXPECT_FALSE(QuestionController::questionHasFocus);
}

} // namespace
} // namespace tribolan::test
