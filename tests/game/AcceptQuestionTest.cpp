// The accept screen: decisions, their points and records, put-off, and the calls that
// arrive while it is open.

#include "game/AcceptQuestion.h"
#include "core/DynamicButton.h"
#include "game/CaseArrival.h"
#include "game/NumCases.h"
#include "game/OfficeFixture.h"
#include "game/PlayerController.h"
#include "game/QueueController.h"
#include "platform/display/ScrollPane.h"

namespace tribolan::test {
namespace {

// These tests open a case from a ringing channel, decide it or put it off, and compare the outcome
// in three places: the counters and id pools in Singleton, the player and root rows in the
// database, and what the office screen shows or was told. The player's row is added in SetUp,
// because decisions are written to it. A test then adds its case roots before it calls build, and
// opens a case before it taps a decision.
class AcceptQuestionTest : public OfficeFixture {
protected:
    void SetUp() override { addPlayer(); }
    // The screen is asked for anew on each call. Null means that no case is open, which the tests
    // use as their sign that a case has closed.
    std::shared_ptr<AcceptQuestionScreen> acceptScreen() { return qc->accept().screen(); }
    // The flag tells the correct decision from the wrong one, not accept from reject.
    void tapDecision(bool right) { tapOn(caseButton(right)); }
};

TEST_F(AcceptQuestionTest, TheReportOpensAfterTheInternsReaction) {
    addRoot(1, 0, 0);
    build();
    // 5200 ms is just past the 5100 ms arrival interval, so the e-mail call is showing when its
    // sensor is tapped.
    advance(5200);
    tapOn(find("emailQ"));
    EXPECT_FALSE(acceptScreen());
    waitForCase();
    ASSERT_TRUE(acceptScreen());
    EXPECT_TRUE(QuestionController::questionHasFocus);
    EXPECT_EQ(acceptScreen()->title()->text(), "Caso 1");
    EXPECT_EQ(acceptScreen()->btAccept()->label(), "Aceitar");
    EXPECT_EQ(acceptScreen()->btReject()->label(), "Recusar");
    EXPECT_EQ(Singleton::getInstance().questionCount, 1);
    // The id leaves the pool when the case opens, not when it is answered, so an open case cannot
    // be drawn a second time.
    EXPECT_TRUE(Singleton::getInstance().availableQuestionIds.empty());
    // The add-to-queue buttons lie on top of the accept screen.
    auto door = qc->queueController().button(Constants::DOOR);
    EXPECT_EQ(door->parent(), screen.get());
    // Child indexes can be compared only between siblings, hence the parent check first. The
    // higher index is drawn later and so lies on top.
    EXPECT_GT(screen->getChildIndex(door.get()), screen->getChildIndex(acceptScreen().get()));
}

TEST_F(AcceptQuestionTest, ARightDecisionOnACaseWithoutStepsWinsIt) {
    addRoot(1, 0, 0);
    build();
    openCase();
    tapDecision(true);
    Singleton& s = Singleton::getInstance();
    EXPECT_EQ(s.userPoints, 100);
    EXPECT_EQ(s.corrAnsQuestions, 1);
    EXPECT_FALSE(acceptScreen());
    EXPECT_FALSE(QuestionController::questionHasFocus);
    // -1 stands for no channel. It must be restored when the case ends, together with the focus
    // flag.
    EXPECT_EQ(qc->questionSource, -1);
    const DbRow player = playerRow();
    EXPECT_EQ(player.getInt("POINTS"), 100);
    EXPECT_EQ(player.getInt("CORR_ANSD_QUEST"), 1);
    EXPECT_EQ(player.getInt("DAILY_QUESTIONS"), 1);
    EXPECT_EQ(player.getInt("CURR_LVL_POINTS"), 42);
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 1);
    EXPECT_EQ(rootRow(1).getInt("IS_CORRECT"), 1);
    EXPECT_EQ(screenEvents(Constants::END_QUESTION_SCREEN), 1);
    auto cases = std::dynamic_pointer_cast<NumCases>(find("scoreCases"));
    ASSERT_TRUE(cases);
    // The text is compared whole, with its leading colon and its closing space.
    EXPECT_EQ(cases->text(), ": 1 vencido / 0 perdido ");
}

TEST_F(AcceptQuestionTest, AWrongDecisionLosesTheCaseAndOffersItsFeedback) {
    addRoot(1, 0, 0, 0, "O cliente não tinha razão.");
    build();
    openCase();
    tapDecision(false);
    Singleton& s = Singleton::getInstance();
    // The total starts at 0 and goes below it: a loss is not held at zero.
    EXPECT_EQ(s.userPoints, -30);
    EXPECT_EQ(s.incorrAnsQuestions, 1);
    EXPECT_EQ(playerRow().getInt("INCORR_ANSD_QUEST"), 1);
    EXPECT_EQ(rootRow(1).getInt("IS_CORRECT"), 0);
    // The button stays in the screen throughout and is shown or hidden by its alpha. The offer
    // ends by itself, gone by the time the next 10000 ms have passed.
    EXPECT_EQ(find("feedBackButton")->alpha, 1);
    advance(10000);
    EXPECT_EQ(find("feedBackButton")->alpha, 0);
}

TEST_F(AcceptQuestionTest, AWrongDecisionWithoutFeedbackShowsNoButton) {
    // A feedback holding the word null as text counts as no feedback, just as if there were
    // nothing to show.
    addRoot(1, 0, 0, 0, "null");
    build();
    openCase();
    tapDecision(false);
    EXPECT_EQ(find("feedBackButton")->alpha, 0);
}

TEST_F(AcceptQuestionTest, EachDecisionButtonActsOnce) {
    addRoot(1, 0, 0);
    addRoot(2, 0, 0);
    build();
    openCase();
    // Both buttons are fetched while the case is open, because the first decision closes the
    // screen they belong to.
    auto right = caseButton(true);
    auto wrong = caseButton(false);
    tapOn(right);
    tapOn(right);
    tapOn(wrong);
    // A second count of the right button would give 200 points, and a count of the wrong one after
    // it would take 30 away again.
    EXPECT_EQ(Singleton::getInstance().userPoints, 100);
    EXPECT_EQ(playerRow().getInt("CORR_ANSD_QUEST"), 1);
}

TEST_F(AcceptQuestionTest, PutOffReturnsTheCaseToItsPoolAndMovesNoPoints) {
    addRoot(1, 0, 0);
    addRoot(2, 0, 0);
    addRoot(3, 0, 0);
    build();
    openCase();
    Singleton& s = Singleton::getInstance();
    // Any of the three cases may have been drawn, so the id is noted before the tap instead of
    // being assumed.
    const int id = s.questionId;
    tapOn(acceptScreen()->btSkip());
    EXPECT_FALSE(acceptScreen());
    EXPECT_EQ(s.availableQuestionIds.back(), id);
    // Exactly one entry: the id is neither lost from its channel's pool nor put in twice, which
    // would make the case likelier to be drawn.
    EXPECT_EQ(std::count(s.avaibleNotManagerIds.begin(), s.avaibleNotManagerIds.end(), id), 1);
    EXPECT_EQ(s.userPoints, 0);
    // The count went up when the case opened, and putting the case off does not take it back.
    EXPECT_EQ(s.questionCount, 1);
    EXPECT_EQ(rootRow(id).getInt("ALREADY_ANSWER"), 0);
    EXPECT_EQ(playerRow().getInt("DAILY_QUESTIONS"), 0); // reaches the database with an answer
}

TEST_F(AcceptQuestionTest, ACallDuringAnOpenCaseShowsItsQueueButtonInsteadOfASound) {
    addRoot(1, 0, 0);
    build();
    openCase("phoneQ"); // the other calls went away when the phone was answered
    // The door had already called before the phone was answered, so the sounds are compared with
    // this count and not with zero.
    const int doorSounds = screenEvents(Constants::START_DOOR_SOUND);
    advance(5200);
    CaseArrival& arrival = qc->arrival();
    for (int c : {Constants::DOOR, Constants::EMAIL, Constants::MANAGER}) {
        EXPECT_EQ(qc->queueController().button(c)->alpha, 1) << c;
        EXPECT_EQ(arrival.clock(c)->counting(), true) << c;
    }
    EXPECT_EQ(screenEvents(Constants::START_DOOR_SOUND), doorSounds);
    // This one sound is from the call before the case opened; the call that came during the case
    // added none.
    EXPECT_EQ(screenEvents(Constants::START_EMAIL_SOUND), 1);
    EXPECT_EQ(arrival.callIndicator(Constants::DOOR)->alpha, 0);
    EXPECT_FALSE(arrival.sensorListening(Constants::DOOR));
    EXPECT_FALSE(arrival.sensorListening(Constants::MANAGER));
    // The manager's indicator shows even during a case, unlike the door's, though its sensor does
    // not listen either.
    EXPECT_EQ(arrival.callIndicator(Constants::MANAGER)->alpha, 1);
    // The case screen takes the tap on a sensor it covers; nothing else opens.
    tapOn(find("emailQ"));
    EXPECT_EQ(qc->questionSource, Constants::PHONE);
    // The phone, the source, stays paused while its case is open.
    EXPECT_FALSE(arrival.arrivalTimer(Constants::PHONE).running());
}

TEST_F(AcceptQuestionTest, RightAfterACaseEndsNoCallShowsAndEachChannelDrawsANewInterval) {
    addRoot(1, 0, 0);
    build();
    openCase();
    advance(5200); // calls come while the case is open
    tapDecision(true);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(qc->arrival().callIndicator(c)->alpha, 0) << c;
        EXPECT_TRUE(qc->arrival().arrivalTimer(c).running()) << c;
        // The queue buttons are taken out of the display tree, not just made transparent, so they
        // cannot catch taps meant for the office.
        EXPECT_EQ(qc->queueController().button(c)->parent(), nullptr) << c;
    }
}

TEST_F(AcceptQuestionTest, ALongReportScrollsInsteadOfBeingCut) {
    addRoot(1, 0, 0);
    build();
    openCase();
    auto pane = acceptScreen()->pane();
    ASSERT_TRUE(pane && pane->content());
    std::string report(600, 'a');
    // A space at indexes 7, 15, 23 and so on cuts the run into words of seven letters, giving the
    // text places to wrap.
    for (size_t i = 7; i < report.size(); i += 8)
        report[i] = ' ';
    AcceptQuestion::buildAcptConteiner(&layouts, pane, report + " FIM", "");
    const float contentHeight = pane->content()->height();
    EXPECT_GE(contentHeight, 40);
    // The scroll range is the part of the content that does not fit. Content of 500 in a pane of
    // 300 scrolls by 200, and content shorter than the pane gives 0, not a negative range.
    EXPECT_NEAR(pane->maxScroll(), std::max(0.f, contentHeight - pane->paneHeight()), 1);
}

TEST_F(AcceptQuestionTest, AReportPictureThatIsNotAnImageIsLeftOut) {
    addRoot(1, 0, 0, 0, "", 1, "bm90IGFuIGltYWdl"); // "not an image"
    build();
    openCase();
    ASSERT_TRUE(acceptScreen());
    auto content = std::dynamic_pointer_cast<Container>(acceptScreen()->pane()->content());
    // Only the picture is missing: the case has opened and its report has its content.
    EXPECT_FALSE(content->getChildByName("picture"));
}

} // namespace
} // namespace tribolan::test
