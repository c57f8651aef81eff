/*
 * Moves the game from screen to screen. Each screen comes from a factory or a layout class, and
 * the events it raises become routes: customEventHandler only records one, and a later
 * applyQueuedRoute takes the old screens down, builds the next and starts the fade. Player, level
 * and score are read from the Singleton, which the screens share. Beside the routes, the engine
 * answers the stage's activation, deactivation and back key, and lays the statistics box over the
 * menu.
 */
#include "core/Engine.h"

#include "core/CaseScoreDisplay.h"
#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/LeavePopup.h"
#include "core/LevelController.h"
#include "core/MatchStatistics.h"
#include "core/NamePlate.h"
#include "core/NewDayRule.h"
#include "core/Popups.h"
#include "core/ScreenFade.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/display/Stage.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {

Engine*& currentSlot() {
    static Engine* engine = nullptr;
    return engine;
}

// The values themselves are not used: initialising the array is what runs the declarations, while
// the program's static objects are set up.
const bool kDeclared[] = {
    LayoutRequirements::declare("PopUpScore", {"textBox", "btOk"}),
    LayoutRequirements::declare("ShiftOverScreen", {"btBack"}),
    LayoutRequirements::declare("GameOverScreen", {"btBack"}),
    LayoutRequirements::declare("PopUpClose", {"btAccept", "btReject"}),
};

// Screens whose return to the menu shows no statistics box.
constexpr const char* kNoStatsKinds[] = {"instructions", "chooseChar", "login"};

} // namespace

std::shared_ptr<Engine> Engine::create(GameServices services, ScreenFactories factories,
                                       EngineHooks hooks) {
    std::shared_ptr<Engine> engine(
        new Engine(std::move(services), std::move(factories), std::move(hooks)));
    engine->name = "Engine";
    engine->className = "Engine";
    // Started only once a shared_ptr owns the engine, because start() adds children and hands the
    // engine to the screen factories.
    engine->start();
    return engine;
}

Engine::Engine(GameServices services, ScreenFactories factories, EngineHooks hooks)
    : services_(std::move(services)), factories_(std::move(factories)), hooks_(std::move(hooks)) {}

Engine::~Engine() {
    // Clears the slot only when it still holds this engine, so destroying an older one does not
    // unregister its successor.
    if (currentSlot() == this) currentSlot() = nullptr;
}

Engine* Engine::currentInstance() {
    return currentSlot();
}

void Engine::start() {
    (void)kDeclared;
    currentSlot() = this;
    fade_ = std::make_unique<ScreenFade>(*this, services_.scheduler);
    // Input fields take their style from the layouts; there is no tab navigation.
    Singleton::getInstance();
    if (services_.stage) {
        stageListeners_ += services_.stage->addEventListener(
            events::ACTIVATE, [this](const Event&) { onActivate(); });
        stageListeners_ += services_.stage->addEventListener(
            events::DEACTIVATE, [this](const Event&) { onDeactivate(); });
    }
    showSplash();
    if (services_.keepAwake) services_.keepAwake(true);
    if (services_.stage)
        stageListeners_ += services_.stage->addEventListener(
            events::KEY_DOWN, [this](const Event& e) { onKeyDown(e); });
    // Without layouts there is no leave popup, and onKeyDown then lets the back key pass.
    if (services_.layouts)
        leavePopup_ = std::make_unique<LeavePopup>(*services_.layouts, *this, services_.scheduler,
                                                   services_.quit);
}

void Engine::showSplash() {
    if (!factories_.splash) {
        TraceLog::write("No splash screen factory");
        return;
    }
    currentView_ = factories_.splash(*this);
    if (!currentView_) return;
    viewListeners_.clear();
    viewListeners_ += currentView_->addEventListener(Constants::END_SPLASH_SCREEN,
                                                     [this](const Event&) { showLogin(); });
    // The database boots 100 ms after the splash is on the stage.
    splashOnStage_ = currentView_->addEventListener(events::ADDED_TO_STAGE, [this](const Event&) {
        splashOnStage_.reset();
        // The task is kept in dbBoot_ so that it belongs to the engine; without a scheduler no
        // boot is arranged here.
        if (services_.scheduler)
            dbBoot_ = services_.scheduler->delay(100, [] { Singleton::getInstance().initDB(); });
    });
    // Added last, so that both listeners are in place before the splash can reach the stage.
    addChild(currentView_);
}

void Engine::showLogin() {
    if (services_.analytics)
        services_.analytics->trackPageview(Constants::analyticsPage("Loading"));
    Singleton::getInstance().initTracker(this);
    if (!factories_.login) {
        TraceLog::write("No login screen factory");
        return;
    }
    login_ = factories_.login(*this);
    if (!login_) return;
    // Kept only as an identity: raiserKind() compares it with login_ to tell that a route came
    // from the login.
    const EventDispatcher* raiser = login_.get();
    loginListeners_ +=
        login_->addEventListener(Constants::SHOW_MENU_SCREEN, [this, raiser](const Event&) {
            customEventHandler(Constants::SHOW_MENU_SCREEN, raiser);
        });
    // The splash is still currentView_ at this point; it is taken down when the next route is
    // applied.
    addChild(login_);
    fade_->start();
}

// Turns each named event of a view into a route that carries the event's name and the view that
// raised it. The kind is stored beside it, because buildScreen needs to know which sort of screen
// is being left.
void Engine::listenOn(const DisplayObjectPtr& view, std::initializer_list<const char*> names,
                      const std::string& kind) {
    for (const char* eventName : names) {
        std::string ev = eventName;
        const EventDispatcher* raiser = view.get();
        viewListeners_ += view->addEventListener(
            ev, [this, ev, raiser](const Event&) { customEventHandler(ev, raiser); });
    }
    raiserKind_[view.get()] = kind;
}

void Engine::showScreen(const std::shared_ptr<ScreenController>& controller,
                        const std::string& kind, std::initializer_list<const char*> names) {
    // Set even when the factory gave nothing: currentView_ is then empty, and the failure shows
    // only in the log.
    currentView_ = controller;
    if (!controller) {
        TraceLog::write("No screen made for " + kind);
        return;
    }
    // Listening starts before the screen is added, so an event it raises on reaching the stage is
    // not missed.
    listenOn(controller, names, kind);
    addChild(controller);
}

// Records a route without changing the display. The first request wins until it is applied: with
// CLOSING_TIME queued, a SHOW_MENU_SCREEN that follows is logged and dropped.
void Engine::customEventHandler(const std::string& event, const EventDispatcher* raiser) {
    if (queued_) {
        TraceLog::write("Route " + event + " dropped: " + queued_->event + " is on its way");
        return;
    }
    // The leaving screen routes nothing more; it stays on the display until the route
    // is applied, so the listener that asked for the route runs to its end.
    viewListeners_.clear();
    loginListeners_.clear();
    closingListeners_.clear();
    closingKeys_.reset();
    queued_ = QueuedRoute{event, raiser};
}

// Carries out the recorded route, if there is one, and tells the caller whether it did. It must be
// called from outside the screens' own listeners, since it releases the screens that raised the
// event.
bool Engine::applyQueuedRoute() {
    if (!queued_) return false;
    const QueuedRoute route = std::move(*queued_);
    // Emptied before anything is built, so a route asked for while the new screen is being made is
    // queued for the next call and not dropped.
    queued_.reset();
    // Looked up now, because the table is cleared below and login_ is released with the leaving
    // screens.
    const std::string kind = raiserKind(route.raiser);
    viewListeners_.clear();
    loginListeners_.clear();
    // The keys are bare addresses; left in place, one could match a later screen that happens to
    // get the same address.
    raiserKind_.clear();
    // Raised while the leaving screens are still held and before the next one exists, so listeners
    // can let go of the old view.
    dispatchEvent(Constants::CHANGE_VIEW);
    // The leaving level owns its office, and a closing-time or game-over screen shows that
    // office: hold it while the level goes.
    const auto office = LevelController::lastLevelScreen();
    removeLeavingScreens();
    buildScreen(route.event, kind);
    fade_->start();
    return true;
}

// A null raiser, as the closing screen's back button passes, and one not in the table both come
// back without a kind, which buildScreen does not count among kNoStatsKinds.
std::string Engine::raiserKind(const EventDispatcher* raiser) const {
    if (!raiser) return "";
    if (login_ && raiser == login_.get()) return "login";
    auto found = raiserKind_.find(raiser);
    return found != raiserKind_.end() ? found->second : "";
}

void Engine::removeLeavingScreens() {
    if (currentView_) currentView_->removeFromParent();
    currentView_.reset();
    login_.reset();
    // The office under a closing-time or game-over screen goes with it.
    if (closingLevelScreen_) closingLevelScreen_->removeFromParent();
    closingLevelScreen_.reset();
}

// Maps a route to its screen. The names passed to showScreen are the routes that screen may ask
// for in turn; an event it raises that is not listed is not routed. The kind of the screen being
// left matters only for the menu.
void Engine::buildScreen(const std::string& event, const std::string& kind) {
    if (event == Constants::SHOW_MENU_SCREEN) {
        showScreen(
            factories_.menu ? factories_.menu(*this) : nullptr, "menu",
            {Constants::SHOW_CHOOSE_CHAR, Constants::SHOW_INSTRUCTIONS, Constants::SHOW_CATEGORY});
        bool excluded = false;
        for (const char* k : kNoStatsKinds)
            if (kind == k) excluded = true;
        // Coming from a level, the menu shows the box; coming from the instructions, it does not,
        // and firstTimePopUp is left as it was.
        if (!excluded) showStatisticsBox();
    } else if (event == Constants::SHOW_CHOOSE_CHAR) {
        showScreen(factories_.chooseChar ? factories_.chooseChar(*this) : nullptr, "chooseChar",
                   {Constants::SHOW_CATEGORY, Constants::SHOW_MENU_SCREEN});
    } else if (event == Constants::SHOW_INSTRUCTIONS) {
        showScreen(factories_.instructions ? factories_.instructions(*this) : nullptr,
                   "instructions", {Constants::SHOW_MENU_SCREEN});
    } else if (event == Constants::SHOW_CATEGORY) {
        showScreen(
            factories_.category ? factories_.category(*this) : nullptr, "category",
            {Constants::SHOW_GAME_LVL1, Constants::SHOW_GAME_LVL2, Constants::SHOW_GAME_LVL3});
        trackEvent("Exibir", "Tela de Categorias");
    } else if (event == Constants::SHOW_GAME_LVL1) {
        openLevel(1);
    } else if (event == Constants::SHOW_GAME_LVL2) {
        openLevel(2);
    } else if (event == Constants::SHOW_GAME_LVL3) {
        openLevel(3);
    } else if (event == Constants::CLOSING_TIME) {
        showClosingScreen("ShiftOverScreen");
        trackEvent("ClosingTime");
    } else if (event == Constants::GAME_OVER) {
        showClosingScreen("GameOverScreen");
        trackEvent("GameOver");
    } else {
        TraceLog::write("No route for " + event);
    }
}

void Engine::openLevel(int level) {
    Singleton& state = Singleton::getInstance();
    // With this cleared, the next return to the menu from a level shows the statistics box instead
    // of skipping it.
    state.firstTimePopUp = false;
    LevelSpec spec;
    spec.level = level;
    spec.previousEvent = Constants::SHOW_MENU_SCREEN;
    switch (level) {
    case 1:
        spec.screen = "GameLvl1Screen";
        spec.music = "GameLvl1";
        spec.nextEvent = Constants::SHOW_GAME_LVL2;
        break;
    case 2:
        spec.screen = "GameLvl2Screen";
        spec.music = "GameLvl2";
        spec.nextEvent = Constants::SHOW_GAME_LVL3;
        state.currLvl = 2;
        break;
    // buildScreen passes 1, 2 or 3, so this case is level 3, whose next screen is the menu.
    default:
        spec.screen = "GameLvl3Screen";
        spec.music = "GameLvl1";
        spec.nextEvent = Constants::SHOW_MENU_SCREEN;
        spec.lastLevel = true;
        state.currLvl = 3;
        break;
    }
    auto controller = factories_.level ? factories_.level(*this, spec) : nullptr;
    currentView_ = controller;
    if (!controller) {
        TraceLog::write("No level screen made for level " + std::to_string(level));
        return;
    }
    // The previous and next events may be the same name (the last level's next screen
    // is the menu): listen once per distinct name.
    std::vector<std::string> names = {spec.previousEvent};
    if (spec.nextEvent != spec.previousEvent) names.push_back(spec.nextEvent);
    names.push_back(Constants::CLOSING_TIME);
    names.push_back(Constants::GAME_OVER);
    // Levels are wired here and not through showScreen, because the controller must not be added
    // yet: levelUp does that once the level is stored.
    const EventDispatcher* raiser = controller.get();
    for (const auto& ev : names)
        viewListeners_ += controller->addEventListener(
            ev, [this, ev, raiser](const Event&) { customEventHandler(ev, raiser); });
    raiserKind_[raiser] = "level";
    const size_t index = static_cast<size_t>(level - 1);
    // Costs are indexed from zero, so level 3 reads lvlCosts[2]; a list too short for the level
    // gives a cost of 0.
    state.nextLvlCost = index < state.lvlCosts.size() ? state.lvlCosts[index] : 0;
    levelUp(state.playerId, state.userPoints, state.currLvl, controller);
}

// Stores the level, then puts its screen on the display. The show step is shared by the store's
// callback and the fallback below, and the stored flag keeps it from running twice.
void Engine::levelUp(int playerId, int points, int level,
                     const LevelControllerPtr& levelController) {
    bool stored = false;
    auto show = [this, levelController] {
        // The level may have been disposed of by the time this runs; it is then left off the
        // display.
        if (!levelController || levelController->disposed()) return;
        addChild(levelController);
        levelController->refreshProgressBar();
    };
    // Without this hook the flag stays false, and the level opens through the fallback.
    if (hooks_.storeLevel) {
        // The callback has to run before this function returns, because it writes to the local
        // flag by reference.
        hooks_.storeLevel(playerId, level, points, points != 0, [&stored, show](const DbResult&) {
            stored = true;
            show();
        });
    }
    // Statements complete inside the call: no callback means the store failed. The
    // session already holds the level, so the office opens all the same rather than
    // leaving the player before an empty screen; the next scored answer stores again.
    if (!stored) {
        TraceLog::write("Level store failed; opening level " + std::to_string(level) + " anyway");
        show();
    }
}

// Shows a layout screen over the office of the level just left. The office is brought up to date
// with the final score and the player's name, and is kept in closingLevelScreen_ so that the next
// route can remove it together with the screen above.
void Engine::showClosingScreen(const std::string& className) {
    Singleton& state = Singleton::getInstance();
    closingLevelScreen_ = LevelController::lastLevelScreen();
    if (closingLevelScreen_) {
        if (auto score = std::dynamic_pointer_cast<CaseScoreDisplay>(
                closingLevelScreen_->findDescendant("scoreCases")))
            score->setScore(state.corrAnsQuestions, state.incorrAnsQuestions);
        if (auto plate = std::dynamic_pointer_cast<NamePlate>(
                closingLevelScreen_->findDescendant("playerName")))
            plate->setPlayerName(state.userName);
        // The office's own back button is hidden, as the way to the menu is now the closing
        // screen's button.
        if (auto back = closingLevelScreen_->getChildByName("btBack")) back->visible = false;
        // The office goes in before the closing screen, which therefore lies on top of it.
        addChild(closingLevelScreen_);
    }
    auto screen = services_.layouts
                      ? std::dynamic_pointer_cast<Container>(services_.layouts->create(className))
                      : nullptr;
    currentView_ = screen;
    if (!screen) return;
    addChild(screen);
    if (auto back = Popups::button(*screen, "btBack")) {
        closingListeners_ += back->addEventListener(events::CLICK, [this](const Event&) {
            // No raiser is named, so this return counts as an ordinary one and the menu may show
            // the statistics box.
            customEventHandler(Constants::SHOW_MENU_SCREEN, nullptr);
        });
        // Only a default button is given: Enter and Space press it, while the back key is left to
        // onKeyDown and the leave popup.
        closingKeys_ = std::make_unique<DialogKeys>(services_.stage,
                                                    std::vector<DisplayObjectPtr>{back}, 0);
    }
}

void Engine::showStatisticsBox() {
    Singleton& state = Singleton::getInstance();
    // The flag swallows one showing: if it is set, this call only clears it and the next call
    // shows the box.
    if (state.firstTimePopUp) {
        state.firstTimePopUp = false;
        return;
    }
    if (!services_.layouts) return;
    auto box = std::dynamic_pointer_cast<Container>(services_.layouts->create("PopUpScore"));
    if (!box) return;
    if (auto text = Popups::textField(*box, "textBox"))
        text->setText(MatchStatistics::text(state.getSessionTime(), state.sessionCorrAnsQuestions,
                                            state.sessionIncorrAnsQuestions));
    Popups::centreOnStage(*box);
    // Box and dimmer are kept as members because the Ok handler has to find them again to take
    // them down.
    statsBox_ = box;
    statsDimmer_ = Popups::makeDimmer();
    // The dimmer is added first so that it lies under the box and over the menu.
    addChild(statsDimmer_);
    addChild(box);
    statsEntrance_.play(services_.scheduler, box, statsDimmer_);
    if (auto ok = Popups::button(*box, "btOk", "Ok")) {
        // The two zeros make Ok both the default and the back button, so Enter, Space and the back
        // key all close the box.
        statsKeys_ = std::make_unique<DialogKeys>(services_.stage,
                                                  std::vector<DisplayObjectPtr>{ok}, 0, 0);
        statsListeners_ += ok->addEventListener(events::CLICK, [this](const Event&) {
            // The listener and the keys go before the box does, so no further click or key press
            // can reach a box that is being removed.
            statsListeners_.clear();
            statsKeys_.reset();
            if (statsBox_) statsBox_->removeFromParent();
            if (statsDimmer_) statsDimmer_->removeFromParent();
            statsBox_.reset();
            statsDimmer_.reset();
        });
    }
}

void Engine::trackEvent(const std::string& action, const std::string& label) {
    if (services_.analytics)
        services_.analytics->trackEvent(Constants::analyticsCategory(), action, label);
}

bool Engine::leavePopupShown() const {
    return leavePopup_ && leavePopup_->shown();
}

void Engine::onKeyDown(const Event& event) {
    if (event.key != Key::Back || !leavePopup_) return;
    // The key's default action is prevented only when the popup made use of the key; otherwise it
    // goes ahead.
    if (leavePopup_->onBackKey()) event.preventDefault();
}

// Undoes what onDeactivate did, for the sound and for keeping the screen awake, and then checks
// whether the day has changed while the game was away. The check needs a player, so it is left out
// while playerId is 0 or less.
void Engine::onActivate() {
    Singleton& state = Singleton::getInstance();
    if (state.soundControl) state.soundControl->resetAllSound();
    if (services_.keepAwake) services_.keepAwake(true);
    if (state.playerId > 0 && hooks_.readLastActive)
        hooks_.readLastActive(state.playerId, [this](const DbResult& r) { handleNewDay(r); });
}

void Engine::onDeactivate() {
    Singleton& state = Singleton::getInstance();
    if (state.soundControl && state.soundControl->isPlaying())
        state.soundControl->shutDownAllSound();
    if (services_.keepAwake) services_.keepAwake(false);
}

// Decides from the player's last active time whether the daily values are reset. A failed read, an
// empty result or a missing date resets them at once; a date from the same day changes nothing; a
// new day resets them and then reads the player again.
void Engine::handleNewDay(const DbResult& result) {
    Singleton& state = Singleton::getInstance();
    // Copied so that the reset and the read that follows it concern the same player, whatever the
    // session holds by then.
    const int playerId = state.playerId;
    std::optional<DateTime> last;
    if (result && !result->empty()) last = result->front().getDate("LAST_ACTIVE");
    if (!hooks_.dayReset) return;
    if (!last) {
        hooks_.dayReset(playerId, [](const DbResult&) {});
        return;
    }
    // Without a clock the days cannot be compared, so nothing is reset.
    if (!state.clock || !NewDayRule::isNewDay(state.clock->localNow(), *last)) return;
    // The player is read inside the reset's callback, because a read made earlier would put the
    // values from before the reset into the Singleton.
    hooks_.dayReset(playerId, [this, playerId](const DbResult&) {
        if (hooks_.readPlayer)
            hooks_.readPlayer(playerId,
                              [](const DbResult& r) { Singleton::getInstance().parsePlayer(r); });
    });
}

} // namespace tribolan
