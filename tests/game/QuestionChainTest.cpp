// The steps of a case: answers by press and release, points and records per answer,
// the end of the chain, the report review, the feedback of a wrong answer and the
// step whose next step is missing.

#include "game/QuestionChain.h"
#include "game/AnswerBox.h"
#include "game/FeedBackTextScreen.h"
#include "game/OfficeFixture.h"
#include "game/QuestionScreen.h"
#include "game/QuestionWrap.h"
#include "platform/log/TraceLog.h"

namespace tribolan::test {
namespace {

// Fixture with one case of two steps: root 1 leads to step 10, step 10 to step 11, and next step 0
// ends the chain. SetUp only adds rows; the office is built by openFirstStep() or by the test
// itself, so a test can add its own rows first.
class QuestionChainTest : public OfficeFixture {
protected:
    void SetUp() override {
        addPlayer();
        addRoot(1, 0, 0, 10);
        // The feedback texts line up with the wrong answers: "errada 10a" has one and "errada 10b"
        // has an empty one. With the right answer the step has three answers.
        addStep(10, 1, 11, {"errada 10a", "errada 10b"}, {"Veja o artigo 5.", ""});
        addStep(11, 1, 0, {"  errada 11a ", "errada 11b", "errada 11c", "errada 11d"});
    }
    /// Opens case 1 and takes it on: the first step is on screen.
    void openFirstStep() {
        build();
        openCase();
        tapOn(caseButton(true));
        ASSERT_TRUE(qc->chain().screen());
    }
    void answer(bool right) { pressAndRelease(caseButton(right)); }
    // Reads the pane anew on each call, since a right answer puts another step there. screen() is
    // dereferenced unchecked, so call this only while a step is open; the cast gives null when the
    // pane holds something other than a QuestionWrap.
    std::shared_ptr<QuestionWrap> content() {
        return std::dynamic_pointer_cast<QuestionWrap>(qc->chain().screen()->pane()->content());
    }
};

TEST_F(QuestionChainTest, ARightDecisionOpensTheFirstStepWithFocusAndQueueButtonsOnTop) {
    openFirstStep();
    Singleton& s = Singleton::getInstance();
    EXPECT_EQ(s.userPoints, 100);
    EXPECT_EQ(s.corrAnsQuestions, 0); // not counted until the case ends
    EXPECT_EQ(playerRow().getInt("CORR_ANSD_QUEST"), 0);
    EXPECT_EQ(playerRow().getInt("POINTS"), 100);
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 0);
    EXPECT_TRUE(QuestionController::questionHasFocus);
    EXPECT_FALSE(qc->accept().screen());
    EXPECT_EQ(content()->questionProposition()->text(), "Passo 10");
    EXPECT_EQ(content()->question()->text(), "Pergunta 10");
    auto button = qc->queueController().button(Constants::DOOR);
    // A higher child index is drawn later, so the door's queue button lies above the step's
    // screen.
    EXPECT_GT(screen->getChildIndex(button.get()),
              screen->getChildIndex(qc->chain().screen().get()));
    EXPECT_EQ(find("btBack")->alpha, 0.5f);
}

TEST_F(QuestionChainTest, ThreeAnswersShowThreeLinesAndHideTheOtherRadioButtons) {
    openFirstStep();
    for (int line = 1; line <= 5; ++line) {
        auto box = content()->answerLine(line);
        EXPECT_EQ(box->radioBt()->alpha, line <= 3 ? 1 : 0) << line;
        EXPECT_EQ(box->text().empty(), line > 3) << line;
        EXPECT_EQ(box->visible, line <= 3) << line;
    }
}

TEST_F(QuestionChainTest, RightAnswersWalkTheChainAndTheLastWinsTheCase) {
    openFirstStep();
    answer(true);
    ASSERT_TRUE(qc->chain().screen());
    EXPECT_EQ(content()->questionProposition()->text(), "Passo 11");
    EXPECT_EQ(stepRow(10).getInt("IS_CORRECT"), 1);
    EXPECT_EQ(screenEvents(Constants::END_QUESTION_SCREEN), 1);
    // Answers are shown without their outer spaces.
    bool stripped = false;
    // All five lines are searched because the test does not rely on which line an answer lands on.
    for (int line = 1; line <= 5; ++line)
        stripped |= content()->answerLine(line)->text() == "errada 11a";
    EXPECT_TRUE(stripped);
    answer(true);
    Singleton& s = Singleton::getInstance();
    EXPECT_FALSE(qc->chain().screen());
    // 100 for the decision and 100 for each of the two steps make 300, while the case counts as
    // one win, not one per step.
    EXPECT_EQ(s.userPoints, 300);
    EXPECT_EQ(s.corrAnsQuestions, 1);
    EXPECT_EQ(s.sessionCorrAnsQuestions, 1);
    EXPECT_EQ(playerRow().getInt("CORR_ANSD_QUEST"), 1);
    EXPECT_EQ(playerRow().getInt("POINTS"), 300);
    EXPECT_EQ(rootRow(1).getInt("IS_CORRECT"), 1);
    EXPECT_FALSE(QuestionController::questionHasFocus);
    EXPECT_EQ(find("btBack")->alpha, 1);
    EXPECT_TRUE(find("btBack")->mouseEnabled);
}

TEST_F(QuestionChainTest, AWrongAnswerLosesTheCaseAndOffersThatAnswersFeedback) {
    openFirstStep();
    answer(false);
    Singleton& s = Singleton::getInstance();
    EXPECT_FALSE(qc->chain().screen());
    // The 100 points of the decision less 70 for the wrong answer leave 30.
    EXPECT_EQ(s.userPoints, 30);
    EXPECT_EQ(s.incorrAnsQuestions, 1);
    EXPECT_EQ(stepRow(10).getInt("IS_CORRECT"), 0);
    EXPECT_EQ(playerRow().getInt("INCORR_ANSD_QUEST"), 1);
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 1);
    EXPECT_EQ(rootRow(1).getInt("IS_CORRECT"), 1); // its decision was right
    EXPECT_EQ(s.stepWrongAnsFeedBack, "Veja o artigo 5.");
    EXPECT_TRUE(qc->chain().feedbackButtonShown());
}

// The office stays behind the closing-time and game-over screens: a level ended while the
// feedback button showed must not leave it there, with no timer left to hide it.
TEST_F(QuestionChainTest, TheEndOfTheLevelTakesTheFeedbackButtonAway) {
    openFirstStep();
    answer(false);
    ASSERT_TRUE(qc->chain().feedbackButtonShown());
    qc->dispose();
    advance(11000);
    EXPECT_FALSE(qc->chain().feedbackButtonShown());
    EXPECT_EQ(find("feedBackButton")->alpha, 0);
}

TEST_F(QuestionChainTest, TheFeedbackTextPausesTheOfficeUntilItsOkButton) {
    openFirstStep();
    answer(false);
    tapOn(find("feedBackButton"));
    auto feedback = qc->chain().feedbackScreen();
    ASSERT_TRUE(feedback);
    auto text = std::dynamic_pointer_cast<Container>(feedback->pane()->content());
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(text->findDescendant("ask"))->text(),
              "Veja o artigo 5.");
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(qc->arrival().arrivalTimer(c).running()) << c;
    // Twenty seconds would be ample for another call if the arrival timers still ran, so an
    // unchanged count shows that the pause holds.
    advance(20000);
    EXPECT_EQ(screenEvents(Constants::START_EMAIL_SOUND), 1); // only the call before the case
    tapOn(feedback->btOk());
    EXPECT_FALSE(qc->chain().feedbackScreen());
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(qc->arrival().arrivalTimer(c).running()) << c;
    EXPECT_TRUE(Singleton::getInstance().stepWrongAnsFeedBack.empty());
}

TEST_F(QuestionChainTest, AFingerThatMovesEighteenUnitsScrollsAndAnswersNothing) {
    openFirstStep();
    struct Move {
        float dx, dy;
        bool answers;
    };
    // Exactly 18 units already counts as a scroll, leftwards as well as rightwards. These moves
    // leave step 10 open for the next one; the 17-unit press comes last because it takes the chain
    // on to step 11.
    for (Move m : {Move{18, 0, false}, Move{0, 18, false}, Move{-18, 0, false}}) {
        pressAndRelease(caseButton(true), m.dx, m.dy);
        EXPECT_EQ(content()->questionProposition()->text(), "Passo 10") << m.dx << "," << m.dy;
    }
    pressAndRelease(caseButton(true), 17, 0);
    EXPECT_EQ(content()->questionProposition()->text(), "Passo 11");
}

TEST_F(QuestionChainTest, ReviewingTheReportAndComingBackShowsTheSameStep) {
    openFirstStep();
    // The texts are copied before the review, so the later comparison line by line also catches
    // answers that come back in another order.
    std::vector<std::string> before;
    for (int line = 1; line <= 5; ++line)
        before.push_back(content()->answerLine(line)->text());
    auto screenOfStep = qc->chain().screen();
    tapOn(screenOfStep->btReview());
    EXPECT_TRUE(qc->chain().reviewing());
    EXPECT_EQ(screenOfStep->btBack()->alpha, 1);
    EXPECT_EQ(screenOfStep->btReview()->x, 1000);
    auto report = std::dynamic_pointer_cast<Container>(screenOfStep->pane()->content());
    EXPECT_EQ(std::dynamic_pointer_cast<TextField>(report->findDescendant("ask"))->text(),
              "Relato do cliente 1");
    tapOn(screenOfStep->btBack());
    EXPECT_FALSE(qc->chain().reviewing());
    EXPECT_EQ(content()->questionProposition()->text(), "Passo 10");
    for (int line = 1; line <= 5; ++line)
        EXPECT_EQ(content()->answerLine(line)->text(), before[line - 1]) << line;
    // Still the 100 points of the decision: looking at the report costs nothing.
    EXPECT_EQ(Singleton::getInstance().userPoints, 100);
}

TEST_F(QuestionChainTest, AMissingNextStepEndsTheCaseOnTheAnsweredStep) {
    addRoot(2, 0, 0, 20);
    addStep(20, 2, 99); // step 99 does not exist
    // Capture runs from before the build until after the answer, so the trace naming the missing
    // step falls within it.
    TraceLog::startCapture();
    build();
    // SetUp also added case 1, so both pools are narrowed to case 2 before openCase() to make it
    // the one that opens.
    Singleton::getInstance().avaibleNotManagerIds = {2};
    Singleton::getInstance().availableQuestionIds = {2};
    openCase();
    tapOn(caseButton(true));
    answer(true);
    TraceLog::stopCapture();
    Singleton& s = Singleton::getInstance();
    EXPECT_FALSE(qc->chain().screen());
    EXPECT_FALSE(QuestionController::questionHasFocus);
    // The right answer to step 20 stands as the last one, so the case counts as won.
    EXPECT_EQ(s.corrAnsQuestions, 1);
    EXPECT_EQ(playerRow().getInt("CORR_ANSD_QUEST"), 1);
    EXPECT_EQ(rootRow(2).getInt("ALREADY_ANSWER"), 1);
    EXPECT_TRUE(TraceLog::capturedContains("Passo 99"));
}

} // namespace
} // namespace tribolan::test
