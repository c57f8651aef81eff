// A case played by keyboard in the whole game against the reference server: a ringing
// call answered with its key, the report decided with its key, the steps answered by the
// digit of the place that holds the right answer; the back key closing an overlay of the
// office before it asks to leave; Enter answering the leave question with "NÃO".

#include "E2eFlows.h"

#include "game/AcceptQuestion.h"
#include "game/CaseArrival.h"
#include "game/CaseKeys.h"
#include "game/GameLvlController.h"
#include "game/KeyboardHint.h"
#include "game/QuestionChain.h"
#include "platform/display/ClosableOverlay.h"

#include <array>
#include <cstdlib>

namespace tribolan::testing {
namespace {

constexpr std::array<char, 4> kCallKeys = {'p', 'e', 't', 'g'};

bool pressKey(GameHarness& h, char c) {
    return h.driver().key(KeyStroke::of(c));
}

/// Waits for a call and answers it with its key; the channel, or -1.
int answerCallByKey(GameHarness& h) {
    int channel = -1;
    if (!h.runUntil([&] { return (channel = callShowing(h, "GameLvl1Screen")) >= 0; }, 60000))
        return -1;
    return pressKey(h, kCallKeys[static_cast<size_t>(channel)]) ? channel : -1;
}

TEST(KeyboardPlayTest, ACaseIsPlayedFromCallToLastStepByKeys) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    ASSERT_GE(answerCallByKey(h), 0);
    ASSERT_TRUE(h.runUntil([&] { return h.visible("AcceptQuestionScreen"); }, 20000));
    QuestionController* cases = levelCases();
    ASSERT_TRUE(cases);
    Singleton& s = h.state();
    const int before = s.userPoints;
    // The right decision's key: the case's first answer is accepting.
    ASSERT_TRUE(
        pressKey(h, s.rightAnswerAcceptQ == "0" ? CaseKeys::kAcceptKey : CaseKeys::kRejectKey));
    EXPECT_GT(s.userPoints, before);
    while (cases->chain().screen()) {
        const int points = s.userPoints;
        ASSERT_TRUE(pressKey(h, char('1' + s.rightAnswer)));
        EXPECT_GT(s.userPoints, points);
    }
    EXPECT_EQ(s.corrAnsQuestions, 1);
    EXPECT_EQ(s.incorrAnsQuestions, 0);
}

/// A panel of the office that the back key closes.
class OfficePanel : public Container, public ClosableOverlay {
public:
    bool closeOverlay() override {
        removeFromParent();
        return true;
    }
};

TEST(KeyboardPlayTest, TheBackKeyClosesAPanelBeforeItAsksToLeaveAndEnterStays) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    auto panel = std::make_shared<OfficePanel>();
    GameLvlController::screen()->addChild(panel);
    Engine* shell = Engine::currentInstance();
    EXPECT_TRUE(h.driver().keyBack());
    EXPECT_FALSE(panel->parent()) << "the panel closed first";
    EXPECT_FALSE(shell->leavePopupShown());
    EXPECT_TRUE(h.driver().keyBack());
    ASSERT_TRUE(shell->leavePopupShown());
    EXPECT_FALSE(pressKey(h, 'e')) << "the office's keys wait while the question shows";
    EXPECT_TRUE(h.driver().key(KeyStroke::of(Key::Enter)));
    EXPECT_FALSE(shell->leavePopupShown());
    EXPECT_TRUE(h.app().running());
    EXPECT_TRUE(levelShown(h, 1));
}

/// Waits for a door call and answers it by its key, then for the client's report.
bool openDoorCaseByKey(GameHarness& h) {
    const auto ringing = [&] {
        QuestionController* cases = levelCases();
        return cases && cases->arrival().sensorListening(0) && h.visible("GameLvl1Screen/doorCall");
    };
    if (!h.runUntil(ringing, 60000)) return failed("no door call");
    if (!pressKey(h, 'p')) return failed("the door's key answered nothing");
    return h.runUntil([&] { return h.visible("AcceptQuestionScreen"); }, 20000) ||
           failed("no report");
}

// A case liked and put off comes again later with its like shown: the dislike dimmed and
// the thank-you line; a tap on the like then takes the rating back in the database.
TEST(KeyboardPlayTest, ALikedCasePutOffShowsItsLikeWhenItComesAgain) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    ASSERT_TRUE(openDoorCaseByKey(h));
    const int liked = static_cast<int>(h.state().questionId);
    ASSERT_TRUE(h.tap("AcceptQuestionScreen/btLike"));
    ASSERT_TRUE(pressKey(h, CaseKeys::kSkipKey));
    const auto like = [&] {
        auto rows = h.query("SELECT \"LIKE\" FROM QUESTION_ROOT WHERE ID = ?", {dbInt(liked)});
        return rows && !rows->empty() ? rows->front().getInt("LIKE", -9) : -9;
    };
    EXPECT_EQ(like(), 1);
    // Door cases are put off until the liked one is drawn again from the door pool.
    bool again = false;
    for (int opened = 0; opened < 12 && !again; ++opened) {
        ASSERT_TRUE(openDoorCaseByKey(h));
        again = static_cast<int>(h.state().questionId) == liked;
        if (!again) ASSERT_TRUE(pressKey(h, CaseKeys::kSkipKey));
    }
    if (!again) GTEST_SKIP() << "the liked case did not come again within 12 door cases";
    auto* rating = levelCases()->accept().ratingControl();
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->btLike()->alpha, 1);
    EXPECT_FLOAT_EQ(rating->btDislike()->alpha, 0.3f);
    EXPECT_TRUE(h.visible("AcceptQuestionScreen/thanksTextBox"));
    ASSERT_TRUE(h.tap("AcceptQuestionScreen/btLike"));
    EXPECT_EQ(like(), 0);
}

KeyboardHint* levelHint() {
    Engine* shell = Engine::currentInstance();
    auto level =
        shell ? std::dynamic_pointer_cast<GameLvlController>(shell->currentView()) : nullptr;
    return level ? level->keyboardHint() : nullptr;
}

// The first level says once that the game plays by keyboard: the line shows for 15 s and
// is stored as shown, so the next visit to the office has none.
TEST(KeyboardPlayTest, TheFirstLevelShowsTheKeyboardLineOnce) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    KeyboardHint* hint = levelHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(h.visible("GameLvl1Screen/hintText"));
    EXPECT_EQ(h.text("GameLvl1Screen/hintText"), KeyboardHint::text());
    auto stored = h.query("SELECT VALUE FROM APP_SETTINGS WHERE NAME = ?",
                          {std::string(KeyboardHint::kSetting)});
    ASSERT_TRUE(stored && !stored->empty());
    EXPECT_EQ(stored->front().getText("VALUE"), "true");
    const char* shot = std::getenv("TRIBOLAN_PREVIEW_DIR");
    if (shot) h.screenshot(std::string(shot) + "/keyboard_hint.png");
    h.advance(KeyboardHint::kShownMs + 100);
    EXPECT_FALSE(levelHint());
    EXPECT_FALSE(h.find("GameLvl1Screen/hintText"));

    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack"));
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));
    ASSERT_TRUE(h.tap("PopUpScore/btOk"));
    ASSERT_TRUE(newGameToLevelOne(h));
    EXPECT_FALSE(levelHint());
    EXPECT_FALSE(h.find("GameLvl1Screen/hintText"));
}

// The menu's question before a new game replaces the one in play: Enter keeps the game
// (the default), an arrow then Enter starts the new one.
TEST(KeyboardPlayTest, EnterAnswersTheNewGameQuestionWithItsSafeChoice) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    ASSERT_TRUE(h.tap("GameLvl1Screen/btBack"));
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));
    ASSERT_TRUE(h.driver().key(KeyStroke::of(Key::Enter))) << "the statistics box's Ok";
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(h.tap("InitialScreen/btNewGame"));
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); }));
    EXPECT_TRUE(h.driver().key(KeyStroke::of(Key::Enter)));
    EXPECT_FALSE(h.visible("InitialScreen/popUpN"));
    h.advance(500);
    EXPECT_FALSE(h.find("ChooseCharScreen"));

    ASSERT_TRUE(h.tap("InitialScreen/btNewGame"));
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); }));
    EXPECT_TRUE(h.driver().key(KeyStroke::of(Key::Right)));
    EXPECT_TRUE(h.driver().key(KeyStroke::of(Key::Enter)));
    EXPECT_TRUE(h.runUntil([&] { return h.visible("ChooseCharScreen"); }));
}

} // namespace
} // namespace tribolan::testing
