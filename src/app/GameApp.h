#pragma once
// GameApp: one run of the game: it makes the platform services (clock, scheduler,
// random source, stage, layouts, HTTP client, audio, web views, browser, analytics,
// settings), wires the game's screens and data layer to them, and runs frames: the
// shell's queued screen change, input, due timers, enterFrame, network replies,
// sounds and web views, drawing.
// The program, the automation scripts and the end-to-end tests all run the game
// through it, so they run the same game.

#include "app/GameOptions.h"
#include "core/GameServices.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace tribolan {

class AnalyticsTracker;
class AppSettings;
class AudioBackend;
class Browser;
class Clock;
class Engine;
class FontLibrary;
class HttpClient;
class LayoutLibrary;
class Random;
class Scheduler;
class SdlWindow;
class ArtPrefetch;
class Stage;
class VirtualClock;
class WebViewFactory;

class GameApp {
public:
    explicit GameApp(GameOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Checks what the options name: the data folder (--data-dir: created when missing,
    /// and writable) and the settings file (--settings: there, readable, a JSON object,
    /// every known setting of its type), and reads the settings. False with a message
    /// when one of them cannot be used: bad input, which the program answers with 2.
    bool prepare(std::string& error);
    /// Opens SDL (a window, or a headless surface), the fonts, settings and layouts and
    /// wires the game (preparing first when that has not been done). False with a
    /// message when the game cannot run.
    bool init(std::string& error);
    /// Starts the game: the shell and its splash.
    void startGame();
    /// Puts one layout symbol alone on the stage; false when there is no such symbol.
    bool showSymbol(const std::string& className);

    /// One frame. With a virtual clock, the clock is advanced first by `advanceMs`.
    void frame(int64_t advanceMs = 0);
    /// Draws the stage (into the window, or headless into the offscreen surface).
    void render();
    /// True until the window is closed or the game asked to end.
    bool running() const;
    void requestQuit();

    bool screenshot(const std::string& path, std::string& error) const;

    const GameOptions& options() const { return options_; }
    const GameServices& services() const { return services_; }
    Stage& stage() const { return *stage_; }
    SdlWindow& window() const { return *window_; }
    Clock& clock() const { return *clock_; }
    VirtualClock* virtualClock() const { return virtualClock_; }
    Scheduler& scheduler() const { return *scheduler_; }
    HttpClient& http() const { return *http_; }
    LayoutLibrary& layouts() const { return *layouts_; }
    AppSettings& settings() const { return *settings_; }
    AudioBackend& audio() const { return *audio_; }
    WebViewFactory& webViews() const { return *webViews_; }
    Browser& browser() const { return *browser_; }
    AnalyticsTracker& analytics() const { return *analytics_; }
    std::shared_ptr<Engine> engine() const { return engine_; }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& installDir() const { return installDir_; }

private:
    void makeServices();
    void loadSettings();
    bool prepared_ = false;

    GameOptions options_;
    std::string dataDir_;
    std::string installDir_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Random> random_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<LayoutLibrary> layouts_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<AudioBackend> audio_;
    std::shared_ptr<Browser> browser_;
    std::unique_ptr<WebViewFactory> webViews_;
    std::unique_ptr<AnalyticsTracker> analytics_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<ArtPrefetch> prefetch_;
    GameServices services_;
    std::shared_ptr<Engine> engine_;
    bool quit_ = false;
    int64_t framesRun_ = 0;
    /// The network and sound modules being loaded on a worker (waited for at the end).
    std::future<void> modulesLoading_;
};

} // namespace tribolan
