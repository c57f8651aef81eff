/*
 * Runs the window's life around a stage: open builds the SDL objects, the text measurer and the
 * drawer in that order, and the destructor takes them down again. Between the two, pollEvents
 * drains SDL's queue through handleEvent, which turns events into stage calls, and present draws
 * the outcome. Flags for activity, cursor and text input remember what was last applied, so SDL
 * and the stage are told only of changes. Keys go to the stage first, and the window acts on F11
 * or Back only when the stage does not keep them.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/display/Stage.h"
#include "platform/log/TraceLog.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextMeasurer.h"

#include <SDL.h>

namespace tribolan {
namespace {

constexpr int kStageWidth = static_cast<int>(Stage::kWidth);
constexpr int kStageHeight = static_cast<int>(Stage::kHeight);

// Adds SDL's own message when there is one: "cannot open the window" alone, or followed by a colon
// and the detail.
std::string sdlError(const char* what) {
    const char* detail = SDL_GetError();
    return std::string(what) + (detail && *detail ? std::string(": ") + detail : "");
}

} // namespace

// Nothing of SDL is started here; that waits for open. The stage is held by reference, so it must
// outlive every call that reaches it.
SdlWindow::SdlWindow(Stage& stage, std::shared_ptr<FontLibrary> fonts, WindowOptions options)
    : stage_(stage), fonts_(std::move(fonts)), options_(std::move(options)) {}

// Each handle is tested before release, so this also cleans up after an open that failed halfway.
SdlWindow::~SdlWindow() {
    // The drawer goes first because the SDL_Renderer it draws with must outlive it.
    drawer_.reset();
    if (textInput_) SDL_StopTextInput();
    // The renderer goes before the surface or window it draws on.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    // Leave no measurer behind that points at fonts this window brought up.
    if (measurer_ && &TextMeasurer::current() == measurer_.get()) TextMeasurer::install(nullptr);
    // Comes last, since the calls above still need the subsystems running. It stays zero if SDL
    // never started, and then nothing is quit.
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// A second call on an open window changes nothing and succeeds. Failures are logged as well as
// returned, and whatever was already made stays in the members for the destructor to release.
bool SdlWindow::open(std::string* error, std::shared_ptr<SvgRasterQueue> artMadeAhead) {
    if (isOpen()) return true;
    auto fail = [&](const std::string& message) {
        TraceLog::write("Window: " + message);
        if (error) *error = message;
        return false;
    };

    uint32_t wanted = options_.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // A stale message may stay in SDL_GetError() after a good start: only the result counts.
    if (SDL_InitSubSystem(wanted) != 0) return fail(sdlError("SDL did not start"));
    // Recorded only after a successful start, so the destructor quits exactly what was started
    // here.
    subsystems_ = wanted;

    // The surface has one pixel per stage unit, so no logical size is set on this path. There are
    // no cursors either, and both cursor pointers stay null.
    if (options_.headless) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kStageWidth, kStageHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) return fail(sdlError("cannot make the headless surface"));
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return fail(sdlError("cannot make the software renderer"));
    } else {
        uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
        if (!window_) return fail(sdlError("cannot open the window"));
        uint32_t rendererFlags = SDL_RENDERER_ACCELERATED;
        if (options_.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
        // When no accelerated renderer can be had, a software one is tried, without the vsync
        // flag.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail(sdlError("cannot make a renderer"));
        // Besides scaling and letterboxing the picture, this makes SDL report mouse positions in
        // stage units, which is why handleEvent passes them on unconverted.
        SDL_RenderSetLogicalSize(renderer_, kStageWidth, kStageHeight);
        fullscreen_ = options_.fullscreen;
        arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    // Takes the starting value from SDL itself, so keepAwake() is right before setKeepAwake is
    // ever called.
    keepAwake_ = SDL_IsScreenSaverEnabled() == SDL_FALSE;

    // Missing fonts do not fail the open: the window works on with whichever measurer was
    // installed before.
    if (fonts_ && fonts_->open()) {
        measurer_ = std::make_shared<SdlTextMeasurer>(fonts_);
        TextMeasurer::install(measurer_);
    } else {
        TraceLog::write("Window: no fonts; text is measured but not drawn");
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_, fonts_, TextureCache::kDefaultBudget,
                                            std::move(artMadeAhead));
    // Desktop SDL starts with text input on; it is on only while an input field has focus
    // (on a phone that is what brings up the keyboard).
    SDL_StopTextInput();
    // Matches the flag to the stop just made; updateTextInput compares against it and would
    // otherwise skip a needed start.
    textInput_ = false;
    updateTextInput();
    return true;
}

// Text input is brought up to date once, after the queue is empty, so focus passing through
// several fields in one batch costs at most one start or stop. It also catches focus changes made
// outside event handling.
bool SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    updateTextInput();
    return !quit_;
}

void SdlWindow::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;

    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break; // the finger itself is handled
        pointerX_ = static_cast<float>(event.motion.x);
        pointerY_ = static_cast<float>(event.motion.y);
        stage_.pointerMove({pointerX_, pointerY_});
        updateCursor();
        break;
    // Mouse events that SDL makes up from a touch are dropped, or one tap would press twice: here
    // and in the finger cases.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        pointerX_ = static_cast<float>(event.button.x);
        pointerY_ = static_cast<float>(event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            stage_.pointerDown({pointerX_, pointerY_});
        } else {
            stage_.pointerUp({pointerX_, pointerY_});
        }
        updateCursor();
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports the opposite sign, so -1 becomes 1. Purely horizontal scrolling
        // has y = 0 and is not passed on. The position is the last one recorded from mouse or
        // finger.
        int delta = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        if (delta != 0) stage_.wheel({pointerX_, pointerY_}, delta);
        break;
    }

    // Finger positions run from 0 to 1 and are multiplied by the stage's size less one: on a 1280
    // x 720 stage, x = 1 gives 1279, still inside, and y = 0.5 gives 359.5.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // made up from the mouse
        // The renderer has already normalised the finger to the logical stage.
        Point p{event.tfinger.x * (Stage::kWidth - 1), event.tfinger.y * (Stage::kHeight - 1)};
        if (event.type == SDL_FINGERDOWN) {
            if (fingerDown_) break; // one pointer: later fingers are ignored
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            pointerX_ = p.x;
            pointerY_ = p.y;
            // A finger lands without any motion before it, so the stage is first moved to the
            // point and then pressed there.
            stage_.pointerMove(p);
            stage_.pointerDown(p);
        } else if (fingerDown_ && event.tfinger.fingerId == finger_) {
            pointerX_ = p.x;
            pointerY_ = p.y;
            if (event.type == SDL_FINGERMOTION) {
                stage_.pointerMove(p);
            } else {
                // Frees the pointer, so that the next finger to land can take it.
                fingerDown_ = false;
                stage_.pointerUp(p);
            }
        }
        break;
    }

    case SDL_KEYDOWN:
        keyDown(event.key.keysym.sym, event.key.repeat != 0, event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        stage_.textInput(event.text.text);
        break;

    // Handled in two steps: first activation, then, for nearly all window events, a request for a
    // whole redraw.
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        default:
            break;
        }
        // Shown again, uncovered or resized: the window's picture must be drawn whole.
        if (drawer_ && event.window.event != SDL_WINDOWEVENT_MOVED &&
            event.window.event != SDL_WINDOWEVENT_ENTER &&
            event.window.event != SDL_WINDOWEVENT_LEAVE) {
            drawer_->invalidate();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The GPU lost every texture (Direct3D, Android): they are made again when drawn.
        if (drawer_) drawer_->clearCache();
        break;
    // Here the textures are kept and only the picture is drawn again, unlike a device reset, which
    // empties the cache.
    case SDL_RENDER_TARGETS_RESET:
        if (drawer_) drawer_->invalidate();
        break;
    default:
        break;
    }
}

namespace {

/// The game's key for an SDL key code (Key::Other: a key the game does not use).
KeyStroke strokeOf(int keycode) {
    // SDL's codes for letters and digits are their ASCII values, so the cast gives the character.
    // Letters come out in lower case whether or not Shift is held.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return KeyStroke::of(static_cast<char>(keycode));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return KeyStroke::of(static_cast<char>(keycode));
    // Keypad 1 to 9 have consecutive codes: keypad 5 is 4 past keypad 1, and '1' + 4 is '5'.
    // Keypad 0 follows 9 in SDL's order, so the switch handles it apart.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return KeyStroke::of(static_cast<char>('1' + (keycode - SDLK_KP_1)));
    switch (keycode) {
    case SDLK_KP_0:
        return KeyStroke::of('0');
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyStroke::of(Key::Back);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
        return KeyStroke::of(Key::Enter);
    case SDLK_SPACE:
        return KeyStroke::of(Key::Space);
    case SDLK_BACKSPACE:
        return KeyStroke::of(Key::Backspace);
    case SDLK_TAB:
        return KeyStroke::of(Key::Tab);
    case SDLK_F11:
        return KeyStroke::of(Key::F11);
    case SDLK_LEFT:
        return KeyStroke::of(Key::Left);
    case SDLK_RIGHT:
        return KeyStroke::of(Key::Right);
    case SDLK_UP:
        return KeyStroke::of(Key::Up);
    case SDLK_DOWN:
        return KeyStroke::of(Key::Down);
    default:
        return KeyStroke::of(Key::Other);
    }
}

} // namespace

void SdlWindow::keyDown(int keycode, bool repeat, int modifiers) {
    const KeyStroke stroke = strokeOf(keycode);
    if (stroke.key == Key::Other) return;
    // With Ctrl, Alt or the system key held a letter is the system's (Alt+F4, copy), not ours.
    if (stroke.types() && (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return;
    // Held keys repeat only for erasing text.
    if (repeat && stroke.key != Key::Backspace) return;
    // The stage has first say. A key it keeps goes no further, so Back can be used up on the stage
    // without ending the program.
    bool kept = stage_.keyDown(stroke.key, stroke.character);
    if (kept) return;
    if (stroke.key == Key::F11) toggleFullscreen();
    if (stroke.key == Key::Back && options_.backKeyQuits) quit_ = true;
}

// Minimising can bring both a focus loss and a minimise event; the comparison lets the stage hear
// of only one deactivation.
void SdlWindow::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) {
        stage_.activate();
    } else {
        stage_.deactivate();
    }
}

// On failure the flag keeps its old value, so the next toggle asks for the same change again.
// Headless, only the flag changes.
void SdlWindow::setFullscreen(bool fullscreen) {
    if (window_) {
        if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            TraceLog::write(sdlError("Window: cannot change fullscreen"));
            return;
        }
    }
    fullscreen_ = fullscreen;
    if (drawer_) drawer_->invalidate();
}

void SdlWindow::setKeepAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
    keepAwake_ = awake;
}

// Looks from the hovered object up through its parents, so a label inside a button shows the hand
// too. An object in button mode with its mouse disabled does not count, but the search goes on
// above it.
void SdlWindow::updateCursor() {
    bool hand = false;
    DisplayObjectPtr hovered = stage_.hovered();
    for (const DisplayObject* o = hovered.get(); o; o = o->parent()) {
        if (o->buttonMode && o->mouseEnabled) {
            hand = true;
            break;
        }
    }
    if (hand == handCursor_) return;
    handCursor_ = hand;
    SDL_Cursor* cursor = hand ? hand_ : arrow_;
    if (cursor) SDL_SetCursor(cursor);
}

// A field that keeps the focus after leaving the stage no longer counts, so text input stops for
// it.
void SdlWindow::updateTextInput() {
    TextFieldPtr focus = stage_.focus();
    bool wanted = focus && focus->type == TextFieldType::Input && focus->onStage();
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// The colours are handed over each time, before the drawing that uses them. When false is returned
// SDL_RenderPresent was not called, so there was no vsync wait and the caller cannot rely on this
// call to pace its loop.
bool SdlWindow::present() {
    if (!drawer_) return false;
    drawer_->setColors(options_.stageColor, options_.letterboxColor);
    if (!drawer_->renderChanges(stage_)) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

// Works from the stage and fonts rather than from the window's picture, so the letterbox colour
// plays no part.
bool SdlWindow::saveScreenshot(const std::string& path, std::string* error) const {
    return Screenshot::save(stage_, fonts_, path, options_.stageColor, error);
}

} // namespace tribolan
