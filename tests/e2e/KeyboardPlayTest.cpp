// A case played by keyboard in the whole game against the reference server: a ringing
// call answered with its key, the report decided with its key, the steps answered by the
// digit of the place that holds the right answer; the back key closing an overlay of the
// office before it asks to leave; Enter answering the leave question with "NÃO".

#include "E2eFlows.h"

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

} // namespace
} // namespace tribolan::testing
