// Playing a case by keyboard: the keys 1 to 5 choose the answer shown in that place,
// whatever order the shuffle gave the answers; A, R and V decide on the client's report;
// P, E, T and G answer only a ringing call; Enter, Space and the back key act on the
// case's dialogs; the back key closes an overlay on the level screen before the shell
// hears it. Every key goes through what a tap on its place does.

#include "game/CaseKeys.h"
#include "game/AnswerBox.h"
#include "game/FeedBackTextScreen.h"
#include "game/KeyCap.h"
#include "game/LibraryController.h"
#include "sync/LocalQueries.h"

#include "game/OfficeFixture.h"
#include "game/PopUpLevelUpScreen.h"
#include "game/QuestionScreen.h"
#include "game/QuestionWrap.h"
#include "platform/display/ClosableOverlay.h"
#include <nlohmann/json.hpp>

#include <ostream>

namespace tribolan::test {
namespace {

class CaseKeysTest : public OfficeFixture {
protected:
    void SetUp() override {
        addPlayer();
        addRoot(1, 0, 0, 10);
        addStep(10, 1, 0, {"errada 10a", "errada 10b"}, {"Veja o artigo 5.", ""});
    }
    bool key(char c) { return stage->keyDown(Key::Character, c); }
    bool key(Key k) { return stage->keyDown(k); }
    /// Opens case 1 and takes it on by keyboard: its step is on screen.
    void openStep() {
        build();
        openCase();
        ASSERT_TRUE(qc->accept().screen());
        ASSERT_TRUE(key(CaseKeys::kAcceptKey));
        ASSERT_TRUE(qc->chain().screen());
    }
    std::shared_ptr<QuestionWrap> content() {
        return std::dynamic_pointer_cast<QuestionWrap>(qc->chain().screen()->pane()->content());
    }
};

struct PlaceCase {
    int line;
    std::vector<double> shuffle; ///< the random numbers the step's shuffle draws
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << "line " << c.line << " shuffle " << (c.shuffle.empty() ? 0.0 : c.shuffle[0]);
}

class CaseKeysPlaceTest : public CaseKeysTest, public ::testing::WithParamInterface<PlaceCase> {};

// The key of a place answers what the shuffle put there: right or wrong, its points, its
// stored mark and the feedback of that very answer, as a tap on the place would.
TEST_P(CaseKeysPlaceTest, ADigitChoosesTheAnswerShownInItsPlace) {
    const PlaceCase c = GetParam();
    build();
    openCase();
    ASSERT_TRUE(qc->accept().screen());
    random.script(c.shuffle);
    ASSERT_TRUE(key(CaseKeys::kAcceptKey));
    ASSERT_TRUE(qc->chain().screen());
    Singleton& s = Singleton::getInstance();
    const std::string shown = content()->answerLine(c.line)->text();
    ASSERT_EQ(shown, s.answers[static_cast<size_t>(c.line - 1)]);
    const bool right = s.rightAnswer == c.line - 1;
    EXPECT_TRUE(key(char('0' + c.line)));
    EXPECT_FALSE(qc->chain().screen()) << "the case's only step was answered";
    EXPECT_EQ(s.userPoints, 100 + (right ? 100 : -70));
    EXPECT_EQ(stepRow(10).getInt("IS_CORRECT"), right ? 1 : 0);
    EXPECT_EQ(qc->chain().feedbackButtonShown(), shown == "errada 10a") << shown;
}

INSTANTIATE_TEST_SUITE_P(Places, CaseKeysPlaceTest,
                         ::testing::Values(PlaceCase{1, {0.0, 0.0}}, PlaceCase{2, {0.0, 0.0}},
                                           PlaceCase{3, {0.0, 0.0}}, PlaceCase{1, {0.9, 0.9}},
                                           PlaceCase{2, {0.9, 0.9}}, PlaceCase{3, {0.9, 0.9}},
                                           PlaceCase{1, {0.5, 0.1}}, PlaceCase{3, {0.5, 0.1}}));

TEST_F(CaseKeysTest, ADigitAnswersNothingWhereATapWouldNot) {
    openStep();
    EXPECT_FALSE(key('4')) << "the step has three answers";
    EXPECT_FALSE(key('0'));
    tapOn(qc->chain().screen()->btReview()); // the report instead of the step
    ASSERT_TRUE(qc->chain().reviewing());
    EXPECT_FALSE(key('1'));
    EXPECT_EQ(stepRow(10).getInt("ALREADY_ANSWER"), 0);
    // A finger on an answer holds the others until it lifts.
    tapOn(qc->chain().screen()->btBack());
    const auto line = content()->answerLine(2)->whiteBox();
    const Point p = line->localToGlobal({20, 10});
    stage->pointerDown(p);
    EXPECT_FALSE(key('1'));
    stage->pointerUp({p.x, p.y + 40}); // moved away: a scroll, no answer
    EXPECT_TRUE(key('1'));
}

struct DecisionCase {
    char key;
    int points;        ///< the change of the points
    int lost;          ///< cases lost afterwards
    bool caseGoesBack; ///< put off: the case is back in the master list
};

class CaseKeysDecisionTest : public CaseKeysTest,
                             public ::testing::WithParamInterface<DecisionCase> {};

// Case 1 has no step here: accepting it (its right decision) wins it at once.
TEST_P(CaseKeysDecisionTest, TheReportsKeysDecideOnceAsTheirButtons) {
    const DecisionCase c = GetParam();
    addRoot(2, 0, 0, 0);
    build();
    Singleton& s = Singleton::getInstance();
    s.availableQuestionIds = {2};
    s.avaibleNotManagerIds = {2};
    openCase();
    ASSERT_TRUE(qc->accept().screen());
    EXPECT_FALSE(key('1')) << "no step is open";
    EXPECT_TRUE(key(c.key));
    EXPECT_FALSE(qc->accept().screen());
    EXPECT_FALSE(key(c.key)) << "the report is gone; the key does nothing more";
    EXPECT_EQ(s.userPoints, c.points);
    EXPECT_EQ(s.incorrAnsQuestions, c.lost);
    EXPECT_EQ(!s.availableQuestionIds.empty() && s.availableQuestionIds.back() == 2,
              c.caseGoesBack);
}

INSTANTIATE_TEST_SUITE_P(Keys, CaseKeysDecisionTest,
                         ::testing::Values(DecisionCase{CaseKeys::kAcceptKey, 100, 0, false},
                                           DecisionCase{CaseKeys::kRejectKey, -30, 1, false},
                                           DecisionCase{CaseKeys::kSkipKey, 0, 0, true}));

TEST_F(CaseKeysTest, AChannelKeyAnswersOnlyARingingCall) {
    build();
    EXPECT_FALSE(key('e')) << "nothing rings yet";
    advance(5200); // every channel calls
    ASSERT_TRUE(qc->arrival().sensorListening(Constants::EMAIL));
    EXPECT_TRUE(key('e'));
    EXPECT_EQ(qc->questionSource, Constants::EMAIL);
    EXPECT_FALSE(qc->isManagerQuestion);
    waitForCase();
    ASSERT_TRUE(qc->accept().screen());
    // The other calls come again over the open case: their keys open nothing.
    for (int ms = 0; ms < 30000 && !qc->arrival().sensorListening(Constants::PHONE); ms += 100)
        advance(100);
    ASSERT_TRUE(qc->arrival().sensorListening(Constants::PHONE));
    for (char other : {'p', 't', 'g'})
        EXPECT_FALSE(key(other)) << other;
    EXPECT_EQ(qc->questionSource, Constants::EMAIL);
}

TEST_F(CaseKeysTest, ACallThatWentAwayIsNotAnsweredByItsKey) {
    build();
    advance(5200 + Constants::getClosePhoneDelay() + 10); // the phone rang and stopped
    ASSERT_FALSE(qc->arrival().sensorListening(Constants::PHONE));
    EXPECT_FALSE(key('t'));
    EXPECT_EQ(qc->questionSource, -1);
    EXPECT_TRUE(key('e')) << "the e-mail still rings";
    EXPECT_EQ(qc->questionSource, Constants::EMAIL);
}

class CaseKeysFeedbackTest : public CaseKeysTest, public ::testing::WithParamInterface<Key> {};

TEST_P(CaseKeysFeedbackTest, EnterSpaceAndTheBackKeyCloseTheFeedbackText) {
    const Key closing = GetParam();
    {
        openStep();
        Singleton& s = Singleton::getInstance();
        const int wrong = s.answers[0] == "errada 10a" ? 1 : s.answers[1] == "errada 10a" ? 2 : 3;
        ASSERT_TRUE(key(char('0' + wrong)));
        tapOn(find("feedBackButton"));
        ASSERT_TRUE(qc->chain().feedbackScreen());
        EXPECT_FALSE(key('e')) << "the text holds the keys of the office";
        EXPECT_TRUE(key(closing));
        EXPECT_FALSE(qc->chain().feedbackScreen());
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(qc->arrival().arrivalTimer(c).running()) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CaseKeysFeedbackTest,
                         ::testing::Values(Key::Enter, Key::Space, Key::Back));

// The level-up popup: Enter takes the level (its default), the back key leaves it for
// later; the office's keys wait while it is up.
TEST_F(CaseKeysTest, EnterTakesTheLevelUpAndTheBackKeyPutsItOff) {
    Singleton& s = Singleton::getInstance();
    s.userPoints = 690;
    build();
    advance(5200); // the calls ring
    qc->pointControl().increasePoint(100, false);
    ASSERT_TRUE(qc->pointControl().popupOpen());
    EXPECT_FALSE(key('e'));
    EXPECT_TRUE(key(Key::Back));
    EXPECT_FALSE(qc->pointControl().popupOpen());
    EXPECT_EQ(controllerEvents(Constants::LEVEL_UP_SCREEN), 0);
    tapOn(qc->pointControl().progressBar()); // offered again by the bar
    ASSERT_TRUE(qc->pointControl().popupOpen());
    // The ring shows what Enter would press, and follows the arrows.
    auto popup = qc->pointControl().lvlUpScreen();
    const auto ringAround = [&](const DisplayObjectPtr& button) {
        auto ring = popup->findDescendant("keyFocus");
        if (!ring || ring->parent() != button->parent()) return false;
        const Rect r = ring->bounds(), b = button->bounds();
        return r.x < b.x && r.y < b.y && r.x + r.width > b.x + b.width &&
               r.y + r.height > b.y + b.height;
    };
    EXPECT_TRUE(ringAround(popup->btAccept()));
    EXPECT_TRUE(key(Key::Left));
    EXPECT_TRUE(ringAround(popup->btReject()));
    EXPECT_TRUE(key(Key::Right));
    EXPECT_TRUE(ringAround(popup->btAccept()));
    EXPECT_TRUE(key(Key::Enter));
    EXPECT_EQ(controllerEvents(Constants::LEVEL_UP_SCREEN), 1);
}

/// An overlay of the kind a panel or a text box is: the back key closes it.
class TestOverlay : public Container, public ClosableOverlay {
public:
    bool closeOverlay() override {
        ++closed;
        removeFromParent();
        return true;
    }
    int closed = 0;
};

TEST_F(CaseKeysTest, TheBackKeyClosesTheTopmostOverlayBeforeTheShellHearsIt) {
    build();
    int shellHeard = 0;
    Subscriptions shell;
    shell += stage->addEventListener(events::KEY_DOWN, [&](const Event& e) {
        if (e.key == Key::Back) ++shellHeard;
    });
    auto panel = std::make_shared<TestOverlay>();
    auto list = std::make_shared<TestOverlay>(); // a list inside the panel
    auto box = std::make_shared<TestOverlay>();
    panel->addChild(list);
    screen->addChild(panel);
    screen->addChild(box);
    box->alpha = 0; // a hidden box is not closed
    EXPECT_TRUE(key(Key::Back));
    EXPECT_EQ(box->closed, 0);
    EXPECT_EQ(list->closed, 1) << "the list inside the panel before the panel";
    EXPECT_TRUE(key(Key::Back));
    EXPECT_EQ(panel->closed, 1);
    box->removeFromParent();
    EXPECT_EQ(shellHeard, 0);
    EXPECT_FALSE(key(Key::Back));
    EXPECT_EQ(shellHeard, 1) << "nothing left open: the shell asks before leaving";
}

// A text of the library read during the report: the back key closes the text box, then
// the list, then the panel; the report's keys wait while the text covers it.
TEST_F(CaseKeysTest, TheBackKeyClosesTheLibrarysTextThenItsListThenItsPanel) {
    LocalQueries::insertReference(
        {{"ID", 7}, {"ID_ROOT", 1}, {"URL", "Art. 5º"}, {"TYPE", "T"}, {"DESCRIPTION", "Lei"}});
    build();
    openCase();
    LibraryController& library = qc->libraryController();
    ASSERT_TRUE(library.isOffered());
    tapOn(library.button());
    tapOn(library.panel()->kindButton("TXT"));
    tapOn(library.rows().at(0)->whiteBox());
    ASSERT_TRUE(library.textBoxOpen());
    EXPECT_FALSE(key(CaseKeys::kAcceptKey)) << "the text covers the report";
    EXPECT_TRUE(key(Key::Back));
    EXPECT_FALSE(library.textBoxOpen());
    EXPECT_TRUE(library.listOpen());
    EXPECT_TRUE(key(Key::Back));
    EXPECT_FALSE(library.listOpen());
    EXPECT_TRUE(key(Key::Back));
    EXPECT_FALSE(library.isOpen());
    EXPECT_FALSE(key(Key::Back)) << "nothing open: on to the shell";
    EXPECT_TRUE(key(CaseKeys::kAcceptKey));
}

TEST_F(CaseKeysTest, TheCapsShowTheKeysOfTheAnswerLines) {
    openStep();
    for (int line = 1; line <= 5; ++line) {
        auto cap = std::dynamic_pointer_cast<KeyCap>(
            content()->answerLine(line)->findDescendant("keyCap"));
        ASSERT_TRUE(cap) << line;
        EXPECT_EQ(cap->key(), std::to_string(line));
        EXPECT_FALSE(cap->mouseEnabled) << "a tap on a cap reaches the line beneath";
    }
}

} // namespace
} // namespace tribolan::test
