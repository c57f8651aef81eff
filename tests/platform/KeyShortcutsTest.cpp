// The keyboard layer on the stage: the newest binding of a key hears it first and older
// ones hear what it declines; a dialog's hold keeps every key from the bindings beneath
// it while keys it has not bound still reach the stage's own listeners; a typing key is
// no shortcut while an input field has the focus; and a key presses a button as a tap.

#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

// Gives each test a fresh stage and a log that holds the names of the actions in the order they
// ran.
class KeyShortcutsTest : public ::testing::Test {
protected:
    /// Binds the key; the action logs its name and uses the key when `uses`.
    CallbackSubscription bind(KeyStroke stroke, const std::string& name, bool uses = true) {
        // The returned subscription controls the binding: resetting it unbinds the key. The tests
        // therefore hold it in a variable, even where they never mention it again.
        return stage->shortcuts().bind(stroke, [this, name, uses] {
            log.push_back(name);
            return uses;
        });
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<std::string> log;
};

TEST_F(KeyShortcutsTest, TheNewestBindingHearsAKeyFirstAndOlderOnesWhatItDeclines) {
    auto screen = bind(KeyStroke::of('a'), "screen");
    auto panel = bind(KeyStroke::of('a'), "panel", false);
    auto other = bind(KeyStroke::of('b'), "other");
    // "panel" is newer and is asked first; it returns false, so the key goes on to "screen", which
    // uses it. The result of keyDown tells whether some binding used the key.
    EXPECT_TRUE(stage->keyDown(Key::Character, 'a'));
    EXPECT_EQ(log, (std::vector<std::string>{"panel", "screen"}));

    log.clear();
    screen.reset();
    EXPECT_FALSE(stage->keyDown(Key::Character, 'a')) << "declined by every binding";
    EXPECT_EQ(log, (std::vector<std::string>{"panel"}));
    EXPECT_FALSE(stage->keyDown(Key::Character, 'c'));
}

TEST_F(KeyShortcutsTest, AHoldKeepsKeysFromTheBindingsBeneathItUntilItEnds) {
    Subscriptions listeners;
    std::vector<Key> heard;
    // This listener hears the keys that no binding used, which is why Enter, taken by the dialog,
    // is absent from the list below.
    listeners +=
        stage->addEventListener(events::KEY_DOWN, [&](const Event& e) { heard.push_back(e.key); });
    auto screen = bind(KeyStroke::of('1'), "screen");
    auto screenBack = bind(KeyStroke::of(Key::Back), "screen back");
    // The order of these calls matters: the two bindings made before the hold lie beneath it,
    // while the dialog's, made after it, stays in reach.
    auto hold = stage->shortcuts().holdBack();
    auto dialog = bind(KeyStroke::of(Key::Enter), "dialog");

    EXPECT_FALSE(stage->keyDown(Key::Character, '1'));
    EXPECT_TRUE(stage->keyDown(Key::Enter));
    EXPECT_FALSE(stage->keyDown(Key::Back)) << "the shell's listener hears the back key";
    EXPECT_EQ(log, (std::vector<std::string>{"dialog"}));
    EXPECT_EQ(heard, (std::vector<Key>{Key::Character, Key::Back}));

    log.clear();
    // With the hold gone the older bindings work again without being bound anew.
    hold.reset();
    dialog.reset();
    EXPECT_TRUE(stage->keyDown(Key::Character, '1'));
    EXPECT_TRUE(stage->keyDown(Key::Back));
    EXPECT_EQ(log, (std::vector<std::string>{"screen", "screen back"}));
}

TEST_F(KeyShortcutsTest, ABindingDroppedByAnotherDuringAPressIsNotCalled) {
    CallbackSubscription older = bind(KeyStroke::of(Key::Space), "older");
    // "newer" is asked first and drops "older" while the key is still being handed on. It also
    // declines the key, so the stage goes on to look for the next binding and must notice that it
    // has ended.
    CallbackSubscription newer = stage->shortcuts().bind(KeyStroke::of(Key::Space), [&] {
        log.push_back("newer");
        older.reset();
        return false;
    });
    EXPECT_FALSE(stage->keyDown(Key::Space));
    EXPECT_EQ(log, (std::vector<std::string>{"newer"}));
}

TEST_F(KeyShortcutsTest, TypingKeysAreNoShortcutsWhileAnInputFieldHasTheFocus) {
    auto field = std::make_shared<TextField>();
    field->type = TextFieldType::Input;
    field->setBoxSize(200, 40);
    stage->addChild(field);
    auto letter = bind(KeyStroke::of('p'), "letter");
    auto space = bind(KeyStroke::of(Key::Space), "space");
    auto enter = bind(KeyStroke::of(Key::Enter), "enter");
    stage->setFocus(field);
    // A letter and a space are text for the field, so their bindings are passed over; Enter is not
    // a typing key and still works as a shortcut.
    EXPECT_FALSE(stage->keyDown(Key::Character, 'p'));
    EXPECT_FALSE(stage->keyDown(Key::Space));
    EXPECT_TRUE(stage->keyDown(Key::Enter));
    stage->removeChild(field.get()); // a field off the stage holds the focus no more
    EXPECT_TRUE(stage->keyDown(Key::Character, 'p'));
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "letter"}));
}

TEST_F(KeyShortcutsTest, AKeyPressesAButtonAsATapWouldUnlessItIsHiddenOrInert) {
    auto panel = std::make_shared<Container>();
    auto button = std::make_shared<Button>();
    panel->addChild(button);
    stage->addChild(panel);
    int buttonClicks = 0, panelClicks = 0;
    Subscriptions listeners;
    listeners += button->addEventListener(events::CLICK, [&](const Event&) { ++buttonClicks; });
    listeners += panel->addEventListener(events::CLICK, [&](const Event&) { ++panelClicks; });

    button->pressByKey();
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(panelClicks, 1) << "the click bubbles as a tap's does";
    // Hiding the panel is enough: the button's own flag stays true, so pressByKey has to take its
    // parents into account.
    panel->visible = false;
    button->pressByKey();
    panel->visible = true;
    // The panel is shown again first, so that each press is stopped by one reason alone: hidden,
    // inert, then off the stage.
    button->mouseEnabled = false;
    button->pressByKey();
    button->mouseEnabled = true;
    // The local pointer keeps the button alive after it leaves the panel, so it can still be asked
    // to press.
    panel->removeChild(button.get());
    button->pressByKey();
    EXPECT_EQ(buttonClicks, 1);

    button->showKeyFocus(true);
    EXPECT_EQ(button->currentFrame(), 2) << "the focus looks like the pointer over it";
    button->showKeyFocus(false);
    EXPECT_EQ(button->currentFrame(), 1);
}

TEST(KeyStrokeTest, KeyCapsShowUpperCaseLettersDigitsAndShortNames) {
    EXPECT_EQ(KeyStroke::of('p').capLabel(), "P");
    // Letters are the same key in either case, so a binding need not care about Shift or Caps
    // Lock.
    EXPECT_EQ(KeyStroke::of('P'), KeyStroke::of('p'));
    EXPECT_EQ(KeyStroke::of('3').capLabel(), "3");
    EXPECT_EQ(KeyStroke::of(Key::Enter).capLabel(), "Enter");
    EXPECT_EQ(KeyStroke::of(Key::Back).capLabel(), "Esc");
}

} // namespace
} // namespace tribolan
