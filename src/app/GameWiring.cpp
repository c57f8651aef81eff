/*
 * Fills the process-wide registries, factories and session state with the parts of one run, and
 * supplies the tables of functions through which the shell makes screens and reaches local data.
 * Installing comes before layouts or sound are asked for, since symbols get their behaviour from
 * the registered classes. Most of what is set here is a function called later, so it looks up the
 * engine and layouts at the time of the call.
 */
#include "app/GameWiring.h"

#include "app/GameApp.h"
#include "core/Constants.h"
#include "core/DynamicButton.h"
#include "core/Engine.h"
#include "core/Singleton.h"
#include "game/GameClasses.h"
#include "game/GameLvlController.h"
#include "game/LevelScreenClasses.h"
#include "office/BtSoundScreen.h"
#include "office/DbSoundChoiceStore.h"
#include "office/SoundController.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/net/HttpClient.h"
#include "platform/settings/AppSettings.h"
#include "platform/settings/SettingsKeys.h"
#include "screens/CategoryController.h"
#include "screens/ChooseCharController.h"
#include "screens/InstructionController.h"
#include "screens/MenuOfficeClasses.h"
#include "screens/SplashScreen.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/LocalQueries.h"
#include "sync/LoginController.h"
#include "sync/SessionHooksInstaller.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

// The app's clock, scheduler, random source, settings and HTTP client must already exist, as they
// are dereferenced here. The session state and transport are given plain addresses, so the app has
// to outlive their use. Installing for another app redirects the session state's clock and random
// source to that one.
void GameWiring::install(GameApp& app) {
    SplashScreen::registerClasses(&app.scheduler());
    MenuOfficeClasses::registerClasses(app.clock(), app.scheduler(), *app.services().random);
    DynamicButton::registerClasses();
    GameClasses::registerClasses(&app.scheduler());
    LevelScreenClasses::registerClasses();
    BtSoundScreen::registerClasses();

    Singleton& state = Singleton::getInstance();
    state.clock = &app.clock();
    state.random = app.services().random;
    installSessionHooks(app.dataDir(), app.installDir());

    AppSettings& settings = app.settings();
    std::string base = settings.getString(SettingsKeys::serverBaseUrl);
    // The development address wins only when the constant is on and the setting is not empty;
    // otherwise the normal server address stays.
    if (Constants::USE_HARDCODED_SIGNUP) {
        std::string dev = settings.getString(SettingsKeys::devServerBaseUrl);
        if (!dev.empty()) base = dev;
    }
    WebServiceTransport::configure(&app.http(), &app.scheduler(), base,
                                   settings.getString(SettingsKeys::facebookGraphHost));

    // The run's one sound controller, made by the first screen that shows the switches.
    SoundSystem::setFactory([&app]() -> std::shared_ptr<SoundSystem> {
        // The app is captured by reference, so this factory must not be called after the app is
        // gone.
        return std::make_shared<SoundController>(app.services(),
                                                 std::make_unique<DbSoundChoiceStore>());
    });

    // The first download after installation runs in a main-menu controller without
    // a screen, made for the database controller.
    DbController::setFirstDownloadFactory([]() -> std::shared_ptr<FirstDownload> {
        // Looked up at the time of the download, not at installation, so it finds whichever engine
        // is current then. Without one the caller gets null and has to cope with it.
        Engine* engine = Engine::currentInstance();
        if (!engine) return nullptr;
        return InitialController::create(*engine, false);
    });
}

// The functions capture nothing and take the engine as an argument, so the table can be copied and
// kept freely.
ScreenFactories GameWiring::screens() {
    ScreenFactories f;
    f.splash = [](Engine& engine) -> DisplayObjectPtr {
        auto* layouts = engine.services().layouts;
        // Without a layout library the splash is null, not an error.
        return layouts ? layouts->create("SplashScreen") : nullptr;
    };
    f.login = [](Engine& engine) { return LoginController::create(engine); };
    // The same controller class serves the first download above; true asks for the variant with a
    // screen.
    f.menu = [](Engine& engine) { return InitialController::create(engine, true); };
    f.chooseChar = [](Engine& engine) { return ChooseCharController::create(engine); };
    f.instructions = [](Engine& engine) { return InstructionController::create(engine); };
    f.category = [](Engine& engine) { return CategoryController::create(engine); };
    f.level = [](Engine& engine, const LevelSpec& spec) -> LevelControllerPtr {
        auto* layouts = engine.services().layouts;
        // The screen is null when there are no layouts or when the symbol was not built as a
        // LevelScreen. The controller is created either way and receives that null.
        auto screen = layouts ? std::dynamic_pointer_cast<LevelScreen>(layouts->create(spec.screen))
                              : nullptr;
        return GameLvlController::create(engine, std::move(screen), spec);
    };
    return f;
}

// Each hook hands its callback on to the local query by move, so the query becomes responsible for
// delivering the result. The shell thus needs no knowledge of the query class.
EngineHooks GameWiring::engineHooks() {
    EngineHooks h;
    h.storeLevel = [](int playerId, int level, int points, bool clear,
                      EngineHooks::ResultCallback cb) {
        LocalQueries::goLevel(playerId, level, points, clear, std::move(cb));
    };
    h.readLastActive = [](int playerId, EngineHooks::ResultCallback cb) {
        LocalQueries::getLastTime(playerId, std::move(cb));
    };
    h.dayReset = [](int playerId, EngineHooks::ResultCallback cb) {
        LocalQueries::updateTime(playerId, std::move(cb));
    };
    h.readPlayer = [](int playerId, EngineHooks::ResultCallback cb) {
        LocalQueries::fetchPlayerInfo2(playerId, std::move(cb));
    };
    return h;
}

} // namespace tribolan
