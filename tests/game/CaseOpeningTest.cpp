// Opening a case: the daily limit, game over, which pool a case comes from, and a root
// that cannot be loaded.

#include "game/AcceptQuestion.h"
#include "game/CaseArrival.h"
#include "game/OfficeFixture.h"
#include "game/QuestionSelection.h"

namespace tribolan::test {
namespace {

class CaseOpeningTest : public OfficeFixture {
protected:
    void SetUp() override { addPlayer(); }
    bool acceptOpen() { return qc->accept().screen() != nullptr; }
    void putOff() { tapOn(qc->accept().screen()->btSkip()); }
};

TEST_F(CaseOpeningTest, TheDailyLimitEndsTheDayAtTheCaseAfterTheFiftyNinth) {
    addRoot(1);
    addRoot(2);
    Singleton& s = Singleton::getInstance();
    s.questionCount = 58;
    build();
    openCase();
    EXPECT_TRUE(acceptOpen()); // the 59th case of the day
    EXPECT_EQ(s.questionCount, 59);
    putOff();
    advance(5200);
    tapOn(find("phoneQ"));
    advance(1100);
    EXPECT_FALSE(acceptOpen());
    EXPECT_EQ(controllerEvents(Constants::CLOSING_TIME), 1);
    EXPECT_EQ(s.questionCount, 59);
}

TEST_F(CaseOpeningTest, ServedSettingsReachPlay) {
    addRoot(1);
    Singleton& s = Singleton::getInstance();
    s.maximumQuestionsPerDay = 3;
    s.questionTimes = {4000, 4000, 4000, 4000};
    s.questionCount = 3;
    build();
    advance(2100); // 4000 ms question times: calls after 2000 ms
    EXPECT_EQ(qc->arrival().callIndicator(Constants::EMAIL)->alpha, 1);
    tapOn(find("emailQ"));
    advance(1100);
    EXPECT_EQ(controllerEvents(Constants::CLOSING_TIME), 1);
}

TEST_F(CaseOpeningTest, NoCaseLeftIsGameOver) {
    build();
    Singleton& s = Singleton::getInstance();
    EXPECT_TRUE(s.availableQuestionIds.empty());
    openCase();
    EXPECT_EQ(controllerEvents(Constants::GAME_OVER), 1);
    EXPECT_EQ(s.questionCount, 1);
}

TEST_F(CaseOpeningTest, DoorCasesComeFromTheNpcPoolFirst) {
    addRoot(1, 1);
    addRoot(2, 0);
    addRoot(3, 1);
    build();
    openCase("doorQ");
    Singleton& s = Singleton::getInstance();
    EXPECT_EQ(s.avaibleManagerIds.size(), 1u);
    EXPECT_NE(s.questionId, 2);
    EXPECT_FALSE(qc->isManagerQuestion); // cleared once the case is chosen
    putOff();
    advance(5200);
    tapOn(find("emailQ"));
    advance(1100);
    EXPECT_EQ(s.questionId, 2); // never an NPC case on the e-mail
}

TEST_F(CaseOpeningTest, AnEmptyOtherPoolLendsFromTheDoorPool) {
    addRoot(1, 1);
    build();
    Singleton& s = Singleton::getInstance();
    s.avaibleNotManagerIds.clear();
    // The e-mail's guard holds its call back; the door calls and its case is the only one.
    advance(5200);
    EXPECT_EQ(qc->arrival().callIndicator(Constants::EMAIL)->alpha, 0);
    tapOn(find("doorQ"));
    waitForCase();
    EXPECT_EQ(s.questionId, 1);
    EXPECT_TRUE(acceptOpen());
}

TEST_F(CaseOpeningTest, LevelThreeDrawsEveryChannelFromOnePool) {
    addRoot(1, 1, 0, 0, "", 3);
    addRoot(2, 0, 0, 0, "", 3);
    build(3);
    Singleton& s = Singleton::getInstance();
    EXPECT_TRUE(s.avaibleManagerIds.empty());
    EXPECT_EQ(s.avaibleNotManagerIds.size(), 2u);
    openCase("managerQ");
    EXPECT_TRUE(acceptOpen());
}

TEST_F(CaseOpeningTest, ARootThatCannotBeLoadedLeavesTheOfficeInPlay) {
    addRoot(1);
    build();
    Singleton::getInstance().avaibleNotManagerIds = {77}; // no row at this level
    Singleton::getInstance().availableQuestionIds = {77};
    openCase("phoneQ");
    EXPECT_FALSE(acceptOpen());
    EXPECT_EQ(qc->questionSource, -1);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(qc->arrival().arrivalTimer(c).running()) << c;
    EXPECT_FALSE(QuestionController::questionHasFocus);
}

TEST(QuestionSelectionRules, NextStepValues) {
    EXPECT_EQ(QuestionSelection::getNextStep(dbNull()), Singleton::kNoNextStep);
    EXPECT_EQ(QuestionSelection::getNextStep(dbInt(0)), Singleton::kNoNextStep);
    EXPECT_EQ(QuestionSelection::getNextStep(dbInt(12)), 12);
}

} // namespace
} // namespace tribolan::test
