#include "app/GameApp.h"

#include "app/ArtPrefetch.h"
#include "app/GameWiring.h"
#include "core/Engine.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/analytics/JsonLinesTracker.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFolders.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetBackends.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SvgRasterQueue.h"
#include "platform/settings/AppSettings.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Clock.h"
#include "platform/time/Random.h"
#include "platform/time/Scheduler.h"
#include "platform/web/DefaultWebViewFactory.h"
#include "platform/web/RecordingBrowser.h"
#include "platform/web/ScriptedWebViewFactory.h"
#include "platform/web/SdlBrowser.h"
#include "storage/DbController.h"

#include <filesystem>
#include <future>
#include <random>

namespace tribolan {

namespace fs = std::filesystem;

GameApp::GameApp(GameOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    // The shell and its screens go before the services they use.
    if (engine_) engine_->removeFromParent();
    engine_.reset();
    if (stage_) stage_->removeChildren();
    // The sound controller plays through this run's mixer, which goes with the run.
    Singleton::getInstance().soundControl.reset();
    SoundSystem::setFactory({});
    // Every way out ends here, on the main thread: the window closed, the back key twice,
    // "SIM", and SIGTERM or SIGINT, whose handler (SDL's, installed with its events) only
    // sets a flag that the next event poll turns into a quit. The database file is left
    // whole, alone.
    if (const auto& db = Singleton::getInstance().dbControl) db->shutdown();
}

bool GameApp::prepare(std::string& error) {
    prepared_ = true;
    settings_ = std::make_unique<AppSettings>();
    if (!options_.dataDir.empty()) {
        std::string reason;
        if (!AppFolders::checkUsable(options_.dataDir, reason)) {
            error = "cannot use the data folder " + options_.dataDir + ": " + reason;
            return false;
        }
    }
    // Without its patch files the game cannot make its database: an assets folder given
    // on the command line must hold them.
    if (!options_.installDir.empty() &&
        !fs::is_directory(fs::path(options_.installDir) / DbController::kPatchFolder)) {
        error = "cannot use the assets folder " + options_.installDir + ": it has no " +
                DbController::kPatchFolder + "/ folder";
        return false;
    }
    if (!options_.settingsFile.empty() && !settings_->loadFile(options_.settingsFile, &error)) {
        error = "bad settings file: " + error;
        return false;
    }
    return true;
}

// The settings file of the data folder is the player's own: when it is broken the game
// still starts on the defaults (a warning is logged).
void GameApp::loadSettings() {
    const fs::path file = fs::path(dataDir_) / "settings.json";
    if (options_.settingsFile.empty() && fs::exists(file)) settings_->loadFile(file);
    for (const auto& [key, value] : options_.settings)
        settings_->set(key, value);
    if (!options_.serverUrl.empty())
        settings_->set(SettingsKeys::serverBaseUrl, options_.serverUrl);
}

bool GameApp::init(std::string& error) {
    if (!prepared_ && !prepare(error)) return false;
    std::optional<fs::path> dataOverride, installOverride;
    if (!options_.dataDir.empty()) dataOverride = fs::path(options_.dataDir);
    if (!options_.installDir.empty()) installOverride = fs::path(options_.installDir);
    AppFolders folders = AppFolders::discover(dataOverride, installOverride);
    if (!folders.createDataDir()) {
        error = "cannot create the data folder " + folders.dataDir.string();
        return false;
    }
    dataDir_ = folders.dataDir.string();
    installDir_ = folders.installDir.string();
    loadSettings();

    if (options_.virtualClock) {
        auto clock = std::make_unique<VirtualClock>();
        clock->setLocalNow(SystemClock().localNow());
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    scheduler_ = std::make_unique<Scheduler>(*clock_);
    random_ = std::make_unique<Random>(options_.seed ? *options_.seed : std::random_device{}());
    stage_ = std::make_shared<Stage>();
    stage_->name = "stage";

    const fs::path layoutDir = fs::path(installDir_) / "assets" / "layouts";
    if (!fs::is_directory(layoutDir)) {
        error = "no layouts in " + layoutDir.string() + " (see --assets-dir)";
        return false;
    }
    // The layouts are read on a worker while the window opens (loading the window's
    // graphics stack takes the main thread a few hundred milliseconds); nothing else
    // touches them before they are handed over here.
    // The first screen's art is started there too, at the size the window opens with,
    // so that most of it is made by the time the window can draw.
    WindowOptions windowOptions;
    windowOptions.headless = options_.headless;
    windowOptions.fullscreen = options_.fullscreen;
    windowOptions.stageColor = 0xF3EDE4;
    std::shared_ptr<SvgRasterQueue> firstArt;
    if (options_.prepareArt && !options_.headless && !options_.fullscreen)
        firstArt = std::make_shared<SvgRasterQueue>();
    auto layoutsRead =
        std::async(std::launch::async, [folder = layoutDir.string(), firstArt,
                                        w = windowOptions.width, h = windowOptions.height] {
            auto layouts = std::make_unique<LayoutLibrary>();
            const bool clean = layouts->readFolder(folder);
            if (firstArt) ArtPrefetch::startFirstScreen(*layouts, w, h, firstArt);
            return std::make_pair(std::move(layouts), clean);
        });
    fonts_ = std::make_shared<FontLibrary>(settings_->getString(SettingsKeys::fontDir));
    window_ = std::make_unique<SdlWindow>(*stage_, fonts_, windowOptions);
    const bool windowOpen = window_->open(&error, std::move(firstArt));
    auto [layouts, clean] = layoutsRead.get();
    layouts_ = std::move(layouts);
    if (!windowOpen) return false;
    layouts_->logErrors();
    if (!clean) TraceLog::write("Some layouts have problems; the game goes on with the others");

    makeServices();
    GameWiring::install(*this);
    if (options_.prepareArt && window_->renderer())
        prefetch_ = std::make_unique<ArtPrefetch>(*layouts_, *window_->renderer());
    return true;
}

void GameApp::makeServices() {
    http_ = std::make_unique<HttpClient>();
    http_->setConnectTimeout(
        std::chrono::milliseconds(settings_->getInt(SettingsKeys::httpConnectTimeoutMs)));
    http_->setTotalTimeout(
        std::chrono::milliseconds(settings_->getInt(SettingsKeys::httpTotalTimeoutMs)));

    if (options_.testBackends) {
        audio_ = std::make_unique<RecordingAudio>();
        browser_ = std::make_shared<RecordingBrowser>();
        webViews_ = std::make_unique<ScriptedWebViewFactory>();
        analytics_ = std::make_unique<RecordingTracker>();
    } else {
        audio_ = options_.headless
                     ? std::unique_ptr<AudioBackend>(std::make_unique<RecordingAudio>())
                     : makeMixerAudio();
        browser_ = std::make_shared<SdlBrowser>();
        SdlWindow* window = window_.get();
        webViews_ =
            options_.headless
                ? std::unique_ptr<WebViewFactory>(std::make_unique<ScriptedWebViewFactory>())
                : makeDefaultWebViewFactory(browser_, [window] {
                      return StageToScreen::forWindow(window->sdlWindow(), 1280, 720);
                  });
        JsonLinesTracker::Options tracking;
        tracking.accountId = settings_->getString(SettingsKeys::analyticsAccountId);
        tracking.file = fs::path(dataDir_) / "analytics.jsonl";
        tracking.collectorUrl = settings_->getString(SettingsKeys::analyticsCollectorUrl);
        HttpClient* http = http_.get();
        tracking.sender = [http](const std::string& url, const std::string& json) {
            http->send(HttpRequest::postBody(url, json, "application/json"),
                       [](const HttpResponse&) {});
        };
        analytics_ = std::make_unique<JsonLinesTracker>(tracking, *clock_);
    }

    services_.clock = clock_.get();
    services_.scheduler = scheduler_.get();
    services_.random = random_.get();
    services_.stage = stage_.get();
    services_.layouts = layouts_.get();
    services_.http = http_.get();
    services_.audio = audio_.get();
    services_.webViews = webViews_.get();
    services_.browser = browser_.get();
    services_.analytics = analytics_.get();
    services_.settings = settings_.get();
    services_.dataDir = dataDir_;
    services_.installDir = installDir_;
    services_.quit = [this] { requestQuit(); };
    SdlWindow* window = window_.get();
    services_.keepAwake = [window](bool awake) { window->setKeepAwake(awake); };

    // The tracker the session state hands to the controllers is the run's tracker.
    AnalyticsTracker* tracker = analytics_.get();
    Singleton::getInstance().hooks.makeTracker = [tracker] {
        return std::shared_ptr<AnalyticsTracker>(tracker, [](AnalyticsTracker*) {});
    };
}

void GameApp::startGame() {
    engine_ = Engine::create(services_, GameWiring::screens(), GameWiring::engineHooks());
    stage_->addChild(engine_);
}

bool GameApp::showSymbol(const std::string& className) {
    auto symbol = layouts_->create(className);
    if (!symbol) return false;
    stage_->addChild(symbol);
    return true;
}

void GameApp::frame(int64_t advanceMs) {
    // Once the first frame is on the screen, the network and sound modules are loaded on a
    // worker, ahead of the first request and the first sound (each takes tens of
    // milliseconds, which a frame of the splash would otherwise pay).
    if (++framesRun_ == 2)
        modulesLoading_ = std::async(std::launch::async, [] {
            NetBackends::preload();
            preloadMixerAudio();
        });
    if (virtualClock_ && advanceMs > 0) virtualClock_->advance(advanceMs);
    // Screens change between frames: the route asked for during the last one first.
    if (Engine* shell = Engine::currentInstance()) shell->applyQueuedRoute();
    if (!window_->pollEvents()) quit_ = true;
    scheduler_->update();
    stage_->enterFrame();
    http_->poll();
    audio_->poll();
    webViews_->pumpEvents();
    if (!options_.headless) window_->present();
    if (prefetch_) prefetch_->step();
}

void GameApp::render() {
    window_->present();
}

bool GameApp::running() const {
    return !quit_ && !window_->quitRequested();
}

void GameApp::requestQuit() {
    quit_ = true;
}

bool GameApp::screenshot(const std::string& path, std::string& error) const {
    return Screenshot::save(*stage_, fonts_, path, 0xF3EDE4, &error);
}

} // namespace tribolan
