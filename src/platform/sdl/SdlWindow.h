#pragma once
// SdlWindow: the game's window and its input. The 1280 x 720 stage is letterboxed
// into a resizable window (SDL_RenderSetLogicalSize); F11 toggles desktop fullscreen.
// SDL's typed events become Stage calls: mouse and the first finger become pointer
// down/move/up in stage units, the wheel a wheel at the pointer, Escape and the
// Android back key Key::Back, letters and digits Key::Character (not with Ctrl, Alt or
// the system key held), Enter, Space, Tab and the arrows their keys, and typed text goes to the
// focused input field (the on-screen keyboard is asked for while one has the focus). Losing the
// focus, being minimised or sent to the background deactivates the stage; the reverse activates it.
// The hand cursor shows over objects in button mode.
//
// Headless, there is no window: a software renderer draws onto a 1280 x 720 surface,
// and events (pushed by tests, or none) are handled the same way.

#include "platform/sdl/WindowOptions.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace tribolan {

class FontLibrary;
class SdlRenderer;
class SdlTextMeasurer;
class Stage;
class SvgRasterQueue;

class SdlWindow {
public:
    SdlWindow(Stage& stage, std::shared_ptr<FontLibrary> fonts, WindowOptions options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Starts SDL video (or only events, headless), makes the window and renderer, opens
    /// the fonts and installs their text measurer. False (error set) on failure.
    /// `artMadeAhead`: art already being made for the first frames, for the renderer.
    bool open(std::string* error = nullptr, std::shared_ptr<SvgRasterQueue> artMadeAhead = nullptr);
    bool isOpen() const { return renderer_ != nullptr; }
    bool headless() const { return options_.headless; }

    /// Delivers every pending SDL event to the stage; false once the program should end.
    bool pollEvents();
    /// Delivers one event (pollEvents calls this; tests call it directly).
    void handleEvent(const SDL_Event& event);
    /// Draws what changed of the stage and shows the frame; false (nothing drawn, nothing
    /// shown) when the stage looks as it did at the last present.
    bool present();

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }

    /// true: the screen saver and display sleep are held off while the game runs.
    void setKeepAwake(bool awake);
    bool keepAwake() const { return keepAwake_; }

    /// False between a deactivation and the next activation.
    bool isActive() const { return active_; }
    /// True while the pointer is over an object in button mode.
    bool showsHandCursor() const { return handCursor_; }

    /// The stage drawn offscreen into a 1280 x 720 PNG file.
    bool saveScreenshot(const std::string& path, std::string* error = nullptr) const;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// The headless target (nullptr with a window).
    SDL_Surface* surface() const { return surface_; }
    SdlRenderer* renderer() const { return drawer_.get(); }

private:
    void setActive(bool active);
    void updateCursor();
    void updateTextInput();
    void keyDown(int keycode, bool repeat, int modifiers);

    Stage& stage_;
    std::shared_ptr<FontLibrary> fonts_;
    WindowOptions options_;
    uint32_t subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::shared_ptr<SdlTextMeasurer> measurer_;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool keepAwake_ = false;
    bool active_ = true;
    bool handCursor_ = false;
    bool textInput_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0; ///< the finger that drives the pointer
    float pointerX_ = 0;   ///< last pointer position, stage units
    float pointerY_ = 0;
};

} // namespace tribolan
