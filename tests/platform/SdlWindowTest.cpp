/*
 * Hand-built SDL events go into a window opened without a display, and the tests check what
 * reaches the stage's listeners and how the window's own state changes. The fixture puts one
 * rectangle on the stage and records the stage position of its clicks. Most tests call handleEvent
 * directly and so skip SDL's queue; pollEvents is used where the queue, the loop's end or the text
 * input state matters. The last two tests do without the fixture: one opens a window on SDL's
 * dummy driver, the other reads command line arguments.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextMeasurer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tribolan {
namespace {

// A `which` of 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID makes the event look like
// one SDL derives from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Positions are fractions of the surface from 0 to 1, not pixels. The touch device is fixed, so
// only the finger id tells two fingers apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key code is filled in and the scancode stays zero, so these tests hold only while keys
// are recognised by their code.
SDL_Event key(SDL_Keycode code, bool repeat = false, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The window is built from the stage, fonts and options, so these are declared before it. Members
// are destroyed in reverse order, which lets subs_ go before clicks_, the vector its listener
// writes to.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        window_ = std::make_unique<SdlWindow>(stage_, fonts_, options_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // window that did not open.
        ASSERT_TRUE(window_->open());
        target_ = std::make_shared<Shape>();
        // The target covers x 100 to 300 and y 100 to 200. Points such as (150, 120) lie on it and
        // (600, 600) lies off it; moving it breaks the positions used below.
        target_->x = 100;
        target_->y = 100;
        target_->shapeWidth = 200;
        target_->shapeHeight = 100;
        target_->fillColor = 0xFF0000;
        stage_.addChild(target_);
        subs_ += target_->addEventListener(events::CLICK, [this](const Event& e) {
            clicks_.push_back({e.stageX, e.stageY});
        });
    }
    // Closes the window while the stage and fonts it was given still exist.
    void TearDown() override { window_.reset(); }

    Stage stage_;
    std::shared_ptr<FontLibrary> fonts_ = std::make_shared<FontLibrary>();
    WindowOptions options_;
    std::unique_ptr<SdlWindow> window_;
    ShapePtr target_;
    std::vector<Point> clicks_;
    Subscriptions subs_;
};

TEST_F(SdlWindowTest, AMouseClickReachesTheObjectUnderIt) {
    window_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 120));
    window_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 150, 120));
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_FLOAT_EQ(clicks_[0].x, 150);
    EXPECT_FLOAT_EQ(clicks_[0].y, 120);

    // One event serves for both press and release, with only its type changed. The count must stay
    // at the 1 left by the left button.
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 150, 120);
    right.button.button = SDL_BUTTON_RIGHT;
    window_->handleEvent(right);
    right.type = SDL_MOUSEBUTTONUP;
    window_->handleEvent(right);
    EXPECT_EQ(clicks_.size(), 1u) << "only the left button taps";
}

TEST_F(SdlWindowTest, TheFirstFingerIsThePointerAndMouseEventsMadeFromItAreIgnored) {
    // Normalised over the stage: (0.125, 0.1875) is (160, 135) on 1280 x 720.
    window_->handleEvent(finger(SDL_FINGERDOWN, 7, 0.125f, 0.1875f));
    // If these derived mouse events were handled as well, the one touch could click twice. The
    // second finger's release maps to (1152, 648), off the target; taken for the first finger's,
    // it would lose the click.
    window_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 135, SDL_TOUCH_MOUSEID));
    window_->handleEvent(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)); // a second finger
    window_->handleEvent(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    window_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 160, 135, SDL_TOUCH_MOUSEID));
    window_->handleEvent(finger(SDL_FINGERUP, 7, 0.125f, 0.1875f));
    ASSERT_EQ(clicks_.size(), 1u);
    // A tolerance of one pixel leaves room for rounding when fractions become stage positions.
    EXPECT_NEAR(clicks_[0].x, 160, 1);
    EXPECT_NEAR(clicks_[0].y, 135, 1);
}

TEST_F(SdlWindowTest, KeysBecomeStageKeys) {
    std::vector<Key> keys;
    bool keep = false;
    subs_ += stage_.addEventListener(events::KEY_DOWN, [&](const Event& e) {
        keys.push_back(e.key);
        if (keep) e.preventDefault();
    });
    keep = true; // so that Back and F11 do not act here
    struct Case {
        SDL_Keycode code;
        bool repeat;
        std::vector<Key> expected;
    };
    // Held keys differ: a repeated Backspace comes through so that it can go on deleting, while
    // repeats of Return and of a letter are dropped. F1 has no stage key and must raise no event.
    const std::vector<Case> cases = {
        {SDLK_ESCAPE, false, {Key::Back}},
        {SDLK_AC_BACK, false, {Key::Back}},
        {SDLK_RETURN, false, {Key::Enter}},
        {SDLK_KP_ENTER, false, {Key::Enter}},
        {SDLK_BACKSPACE, false, {Key::Backspace}},
        {SDLK_BACKSPACE, true, {Key::Backspace}},
        {SDLK_RETURN, true, {}},
        {SDLK_F11, false, {Key::F11}},
        {SDLK_SPACE, false, {Key::Space}},
        {SDLK_LEFT, false, {Key::Left}},
        {SDLK_DOWN, false, {Key::Down}},
        {SDLK_a, false, {Key::Character}},
        {SDLK_a, true, {}},
        {SDLK_F1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        keys.clear();
        window_->handleEvent(key(c.code, c.repeat));
        EXPECT_EQ(keys, c.expected);
    }
    // The listener prevented the default for Back and F11, so the window neither quits nor changes
    // mode, although both keys were delivered.
    EXPECT_FALSE(window_->quitRequested());
    EXPECT_FALSE(window_->isFullscreen());
}

// Letters come in lower case and digits from either row of keys; with Ctrl, Alt or the
// system key held they are the system's.
TEST_F(SdlWindowTest, LettersAndDigitsCarryTheirCharacter) {
    std::string typed;
    subs_ += stage_.addEventListener(events::KEY_DOWN, [&](const Event& e) {
        if (e.key == Key::Character) typed += e.character;
    });
    // The keypad digits give the same characters as the main row, so these four presses add
    // "p350".
    for (SDL_Keycode code : {SDLK_p, SDLK_3, SDLK_KP_5, SDLK_KP_0})
        window_->handleEvent(key(code));
    // Each q here is pressed with a system modifier and must leave the text as it is.
    for (Uint16 held : {KMOD_LCTRL, KMOD_RALT, KMOD_LGUI})
        window_->handleEvent(key(SDLK_q, false, held));
    // Shift is not among those modifiers, and the letter still arrives as a small t, which makes
    // "p350t".
    window_->handleEvent(key(SDLK_t, false, KMOD_LSHIFT));
    EXPECT_EQ(typed, "p350t");
}

// No listener prevents the default here, so the window acts on the keys itself. Once Back has
// asked to quit, pollEvents returns false without needing an SDL_QUIT event.
TEST_F(SdlWindowTest, BackEndsTheProgramAndF11TogglesFullscreen) {
    window_->handleEvent(key(SDLK_F11));
    EXPECT_TRUE(window_->isFullscreen());
    window_->handleEvent(key(SDLK_F11));
    EXPECT_FALSE(window_->isFullscreen());

    window_->handleEvent(key(SDLK_AC_BACK));
    EXPECT_TRUE(window_->quitRequested());
    EXPECT_FALSE(window_->pollEvents());
}

TEST_F(SdlWindowTest, QuitEndsTheLoop) {
    EXPECT_TRUE(window_->pollEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Goes through SDL's own queue, so pollEvents has to fetch the event itself. The call before
    // it shows that the loop goes on until then.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->pollEvents());
}

// Six events make only four changes, because a listener hears of a change of state and not of each
// cause. Losing the focus and then being minimised gives a single "off".
TEST_F(SdlWindowTest, FocusMinimisingAndBackgroundDeactivateOnce) {
    std::vector<std::string> seen;
    subs_ += stage_.addEventListener(events::ACTIVATE, [&](const Event&) { seen.push_back("on"); });
    subs_ +=
        stage_.addEventListener(events::DEACTIVATE, [&](const Event&) { seen.push_back("off"); });
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;

    window_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    window_->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)); // already inactive
    window_->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    window_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)); // already active
    window_->handleEvent(background);
    EXPECT_FALSE(window_->isActive());
    window_->handleEvent(foreground);
    EXPECT_EQ(seen, (std::vector<std::string>{"off", "on", "off", "on"}));
}

TEST_F(SdlWindowTest, TypedTextGoesToTheFocusedInputField) {
    auto field = std::make_shared<TextField>();
    field->type = TextFieldType::Input;
    stage_.addChild(field);
    stage_.setFocus(field);
    // After each change of focus pollEvents runs before SDL's text input state is checked.
    window_->pollEvents();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "asked for while an input field has the focus";

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, and SDL_strlcpy keeps it terminated. The word has
    // four letters but six bytes in UTF-8, so the field must take multi-byte letters whole.
    SDL_strlcpy(typed.text.text, "ação", sizeof typed.text.text);
    window_->handleEvent(typed);
    EXPECT_EQ(field->text(), "ação");

    stage_.setFocus(nullptr);
    window_->pollEvents();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlWindowTest, TheHandCursorShowsOverObjectsInButtonMode) {
    // The flag alone is not checked; the cursor is looked at after a motion event has told the
    // window where the pointer is.
    target_->buttonMode = true;
    window_->handleEvent(mouseMotion(150, 150));
    EXPECT_TRUE(window_->showsHandCursor());
    window_->handleEvent(mouseMotion(600, 600));
    EXPECT_FALSE(window_->showsHandCursor());
}

TEST_F(SdlWindowTest, TheWheelScrollsAtThePointer) {
    std::vector<int> deltas;
    subs_ += target_->addEventListener(events::MOUSE_WHEEL,
                                       [&](const Event& e) { deltas.push_back(e.wheelDelta); });
    // The wheel event below is given no position, so this motion is what places the pointer over
    // the target.
    window_->handleEvent(mouseMotion(150, 150));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    window_->handleEvent(wheel);
    // SDL marks a reversed wheel by its direction and leaves the sign to the program: the same y
    // of 2 must arrive as -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    window_->handleEvent(wheel);
    EXPECT_EQ(deltas, (std::vector<int>{2, -2}));
}

TEST_F(SdlWindowTest, PresentDrawsTheStageOnTheHeadlessSurface) {
    window_->present();
    SDL_Surface* surface = window_->surface();
    ASSERT_NE(surface, nullptr);
    // The pitch counts bytes, so the row is found through a byte pointer and only then read as
    // 32-bit pixels. Pixel (200, 150) is the middle of the target, and the mask drops the top byte
    // so that only the colour is compared.
    auto* row = static_cast<const uint8_t*>(surface->pixels) + 150 * surface->pitch;
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(row)[200] & 0xFFFFFF, 0xFF0000u);
    // The cast gives null if the current measurer is of another type, so this checks which one is
    // installed.
    EXPECT_NE(dynamic_cast<SdlTextMeasurer*>(&TextMeasurer::current()), nullptr)
        << "the window measures text with its fonts";
}

TEST(SdlWindowDesktopTest, LetterboxesTheStageAndKeepsTheScreenAwakeOnRequest) {
    // Has to come before the window opens, since SDL picks its video driver on initialising. The
    // final 0 keeps a driver already named in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0); // never a real window in tests
    Stage stage;
    WindowOptions options;
    options.vsync = false;
    SdlWindow window(stage, std::make_shared<FontLibrary>(), options);
    std::string error;
    ASSERT_TRUE(window.open(&error)) << error;
    int w = 0, h = 0;
    // The logical size is the space drawing is done in, whatever the window's real size; SDL
    // scales it and adds the bars. It reads 0 x 0 if none was set.
    SDL_RenderGetLogicalSize(window.sdlRenderer(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    // SDL's state is the inverse of the request. Passing false first makes the second check prove
    // a real change.
    window.setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    window.setKeepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());

    window.setFullscreen(true);
    EXPECT_TRUE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Nothing is checked afterwards; drawing in fullscreen just has to complete.
    window.present();
}

TEST(WindowOptionsTest, ReadsTheWindowArgumentsOfACommandLine) {
    // The flag comes last, behind an option with a value, so parsing has to get past both to find
    // it.
    const char* argv[] = {"tribolan", "--show", "Porta_147", "--fullscreen"};
    WindowOptions options = WindowOptions::fromArguments(4, argv, {});
    EXPECT_TRUE(options.fullscreen);
    EXPECT_FALSE(options.headless);
}

} // namespace
} // namespace tribolan
