/*
 * Drives the engine through its routes with recording screens, small JSON layouts, a virtual clock
 * and database hooks that answer at once. A screen event only queues a route; frame() applies it,
 * the factories make the next screen, and a test then reads the current view, the session state
 * and the journal. The session, the class registry and the last level view are process-wide, so
 * SetUp prepares them afresh and TearDown takes the fixture's clock and hooks out of the session.
 */
#include "core/Engine.h"
#include "core/CaseScoreDisplay.h"
#include "core/Constants.h"
#include "core/LevelController.h"
#include "core/NamePlate.h"
#include "core/ScreenFade.h"
#include "core/Singleton.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/display/Button.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

// What happened, in order, across the screens, the tracker and the pop-ups.
using Journal = std::vector<std::string>;

// A screen controller that only records what happens to it.
class StandIn : public LevelController {
public:
    // The journal is optional and not owned; it has to outlive the screen, because dispose writes
    // to it.
    StandIn(Engine& engine, std::string kind, LevelSpec spec = {}, Journal* journal = nullptr)
        : LevelController(engine), kind(std::move(kind)), spec(std::move(spec)), journal(journal) {}
    void dispose() override {
        ++disposals;
        if (journal) journal->push_back("dispose " + kind);
    }
    void refreshProgressBar() override { ++progressRefreshes; }
    std::string kind;
    LevelSpec spec;
    Journal* journal;
    // A count rather than a flag, so a screen disposed twice shows up as 2.
    int disposals = 0;
    int progressRefreshes = 0;
};

// Puts tracked events into the same journal as the screens, so their order can be compared. Page
// views are not overridden and therefore reach only the recording base.
class JournalTracker : public RecordingTracker {
public:
    explicit JournalTracker(Journal& journal) : journal_(journal) {}
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label, int value = 0) override {
        journal_.push_back("event " + action);
        // The base still records the event, which is what lets hasEvent find it.
        RecordingTracker::trackEvent(category, action, label, value);
    }

private:
    Journal& journal_;
};

// A piece of a pop-up's layout that notes when the pop-up is built.
class JournalMark : public Container {
public:
    explicit JournalMark(Journal& journal, const std::string& what) { journal.push_back(what); }
};

// Takes the place of the level's score display and keeps the two numbers it was last given.
class ScoreStandIn : public Container, public CaseScoreDisplay {
public:
    void setScore(int w, int l) override {
        won = w;
        lost = l;
    }
    // A start of -1 tells a score that was not set from a real score of 0.
    int won = -1, lost = -1;
};

class PlateStandIn : public Container, public NamePlate {
public:
    void setPlayerName(const std::string& n) override { name = n; }
    std::string name;
};

const char* kLayouts = R"({"symbols": {
  "TestButton": {"kind": "button", "children": [
      {"type": "rect", "width": 120, "height": 40},
      {"name": "label", "type": "text", "text": "", "width": 120, "height": 40}]},
  "Splash": {"children": [{"type": "rect", "width": 1280, "height": 720}]},
  "PopUpScore": {"children": [{"type": "symbol", "symbol": "StatisticsMark"},
      {"type": "rect", "width": 500, "height": 300},
      {"name": "textBox", "type": "text", "width": 460, "height": 200, "wordWrap": true},
      {"name": "btOk", "type": "symbol", "symbol": "TestButton", "y": 240}]},
  "PopUpClose": {"children": [{"type": "rect", "width": 400, "height": 200},
      {"name": "btAccept", "type": "symbol", "symbol": "TestButton", "y": 150},
      {"name": "btReject", "type": "symbol", "symbol": "TestButton", "x": 200, "y": 150}]},
  "ShiftOverScreen": {"children": [{"type": "symbol", "symbol": "ClosingMark"},
      {"name": "btBack", "type": "symbol", "symbol": "TestButton"}]},
  "GameOverScreen": {"children": [{"name": "btBack", "type": "symbol", "symbol": "TestButton"}]},
  "LevelView": {"children": [{"name": "scoreCases", "type": "symbol", "symbol": "ScoreStandIn"},
      {"name": "playerName", "type": "symbol", "symbol": "PlateStandIn"},
      {"name": "btBack", "type": "symbol", "symbol": "TestButton"}]},
  "ScoreStandIn": {"children": []},
  "StatisticsMark": {"children": []},
  "ClosingMark": {"children": []},
  "PlateStandIn": {"children": []}
}})";

// Owns everything the engine is given, so a test can change a hook, a result or a factory and then
// look at what the engine did with it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::resetForTests();
        // This view is static and outlives a test; clearing it keeps an earlier test's level out
        // of the closing screen.
        LevelController::setLastLevelScreen(nullptr);
        state().clock = &clock;
        state().hooks = {};
        // Counts the calls instead of opening a database, so the boot can be checked without
        // files.
        state().hooks.makeDatabase = [this] { ++databasesMade; };
        ClassRegistry::add("ScoreStandIn", [] { return std::make_shared<ScoreStandIn>(); });
        ClassRegistry::add("PlateStandIn", [] { return std::make_shared<PlateStandIn>(); });
        // The two marks capture this fixture, so they are registered again for each test and write
        // to the journal of the test that is running.
        ClassRegistry::add("StatisticsMark", [this] {
            return std::make_shared<JournalMark>(journal, "statistics box");
        });
        ClassRegistry::add("ClosingMark", [this] {
            return std::make_shared<JournalMark>(journal, "closing screen");
        });
        layouts.loadStyleSheetText(R"({"colors": {}, "textStyles": {}})");
        layouts.loadSymbolsText(kLayouts, "test.json");
        layouts.validate();
        // A fatal failure in SetUp skips the test body, so a mistake in the layouts is reported
        // here and not later as a missing button.
        ASSERT_TRUE(layouts.errors().empty()) << layouts.errors().front().toString();

        services.clock = &clock;
        services.scheduler = &scheduler;
        services.stage = stage.get();
        services.layouts = &layouts;
        services.analytics = &tracker;
        services.quit = [this] { ++quits; };
        services.keepAwake = [this](bool awake) { keptAwake = awake; };

        // The splash is no StandIn and does not enter `made`, so it is kept in a member of its own
        // for the tests to raise its end event.
        factories.splash = [this](Engine&) -> DisplayObjectPtr {
            splash = layouts.create("Splash");
            return splash;
        };
        // Builds a factory for one kind of screen. The kind is captured by copy because the
        // factory is called long after this lambda has returned.
        auto make = [this](const std::string& kind) {
            return [this, kind](Engine& engine) {
                auto s = std::make_shared<StandIn>(engine, kind, LevelSpec{}, &journal);
                journal.push_back("make " + kind);
                s->name = kind;
                // Holds a second owner, so a test can still ask a replaced screen about its
                // disposals. A test about lifetime has to clear the list first.
                made.push_back(s);
                return s;
            };
        };
        factories.login = make("login");
        factories.menu = make("menu");
        factories.chooseChar = make("chooseChar");
        factories.instructions = make("instructions");
        factories.category = make("category");
        factories.level = [this](Engine& engine, const LevelSpec& spec) {
            auto s = std::make_shared<StandIn>(engine, "level", spec, &journal);
            journal.push_back("make level");
            auto view = layouts.create("LevelView");
            s->addChild(view);
            // Registers the view the way a real level would, since the closing screens are shown
            // over the last level view.
            LevelController::setLastLevelScreen(view);
            made.push_back(s);
            return s;
        };
        hooks.storeLevel = [this](int playerId, int level, int points, bool clear,
                                  EngineHooks::ResultCallback cb) {
            stores.push_back({playerId, level, points, clear});
            // The current level is set even when the store is made to fail; a failure here means
            // only that the callback is not called.
            state().currLvl = level;
            if (storeSucceeds) cb(DbResult{});
        };
        // This hook and the two after it ignore the player id and answer within the call, so one
        // activation runs its whole chain without a frame.
        hooks.readLastActive = [this](int, EngineHooks::ResultCallback cb) { cb(lastActive); };
        hooks.dayReset = [this](int, EngineHooks::ResultCallback cb) {
            ++dayResets;
            cb(DbResult{});
        };
        hooks.readPlayer = [this](int, EngineHooks::ResultCallback cb) {
            ++playerReads;
            cb(DbResult(std::vector<DbRow>{DbRow({{"DAILY_QUESTIONS", int64_t{0}}})}));
        };
    }
    void TearDown() override {
        // The engine goes first, while the stage, scheduler and clock it was given still exist.
        // The session's clock and hooks follow, because they point into this fixture.
        engine.reset();
        stage->removeChildren();
        state().clock = nullptr;
        state().hooks = {};
    }

    static Singleton& state() { return Singleton::getInstance(); }

    // Factories and hooks are handed over here, so a test that replaces one must do so before this
    // call.
    void startEngine() {
        engine = Engine::create(services, factories, hooks);
        stage->addChild(engine);
    }
    // One frame as the main loop runs it: the queued route first.
    void frame(int64_t ms = 33) {
        // Time moves first, so a task that falls due within this step runs in this frame: after
        // frame(99), frame(1) reaches a 100 ms task. The route comes before the scheduler, so the
        // new screen is already in place when tasks run.
        clock.advance(ms);
        if (engine) engine->applyQueuedRoute();
        scheduler.update();
        stage->enterFrame();
    }
    // A screen raises a screen event; the route is applied at the next frame.
    void raise(EventDispatcher& screen, const std::string& event) {
        screen.dispatchEvent(event);
        // A step of 0 ms applies the route without using up time, so play time and fades still
        // stand at their start when the test goes on.
        frame(0);
    }
    // Gives null while the view is not a StandIn, as with the splash and the closing screens;
    // tests read engine->currentView() for those.
    std::shared_ptr<StandIn> current() const {
        return std::dynamic_pointer_cast<StandIn>(engine->currentView());
    }
    // Starts the engine and goes past the splash and a login to the main menu.
    void toMenu() {
        startEngine();
        // The end of the splash makes the login at once, without a frame, so made.back() is the
        // login screen on the next line.
        splash->dispatchEvent(Constants::END_SPLASH_SCREEN);
        raise(*made.back(), Constants::SHOW_MENU_SCREEN);
    }
    static void click(const std::shared_ptr<Container>& root, const std::string& name) {
        auto button = root->findDescendant(name);
        // In a helper this only leaves the helper: the test is marked as failed but goes on.
        ASSERT_TRUE(button) << name;
        // Sent straight to the button, so neither its place nor anything lying over it matters.
        button->dispatchEvent(events::CLICK);
    }

    // The arguments of one storeLevel call, in the order they were given.
    struct Store {
        int playerId, level, points;
        bool clear;
    };

    // Declaration order counts: the scheduler is built on the clock and the tracker on the
    // journal, so each source comes first and is destroyed later.
    VirtualClock clock;
    Scheduler scheduler{clock};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    LayoutLibrary layouts;
    Journal journal;
    JournalTracker tracker{journal};
    GameServices services;
    ScreenFactories factories;
    EngineHooks hooks;
    std::shared_ptr<Engine> engine;
    DisplayObjectPtr splash;
    std::vector<std::shared_ptr<StandIn>> made;
    std::vector<Store> stores;
    // When false, storeLevel notes the call but leaves its callback uncalled.
    bool storeSucceeds = true;
    DbResult lastActive;
    int databasesMade = 0, quits = 0, dayResets = 0, playerReads = 0;
    bool keptAwake = false;
};

TEST_F(EngineTest, StartShowsTheSplashAndBootsTheDatabase100msLater) {
    startEngine();
    EXPECT_EQ(Engine::currentInstance(), engine.get());
    EXPECT_EQ(engine->currentView(), splash);
    EXPECT_TRUE(keptAwake);
    // The boot is due 100 ms after the start: nothing at 99, one call at 100, and still one call a
    // second later, so the task does not repeat.
    frame(99);
    EXPECT_EQ(databasesMade, 0);
    frame(1);
    EXPECT_EQ(databasesMade, 1);
    frame(1000);
    EXPECT_EQ(databasesMade, 1);
}

TEST_F(EngineTest, SplashEndLeadsToLoginAndLoginToMenuWithoutStatistics) {
    startEngine();
    splash->dispatchEvent(Constants::END_SPLASH_SCREEN);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->kind, "login");
    EXPECT_TRUE(tracker.hasPageview("/AndroidLoading"));
    EXPECT_TRUE(splash->parent()); // the splash stays until the first route
    raise(*made[0], Constants::SHOW_MENU_SCREEN);
    EXPECT_EQ(current()->kind, "menu");
    EXPECT_FALSE(splash->parent());
    EXPECT_EQ(made[0]->disposals, 1);
    // Coming from the login is not the end of a game, so no statistics are shown.
    EXPECT_FALSE(engine->statisticsBox());
}

TEST_F(EngineTest, RoutingTableBuildsEachScreenAndDisposesTheLastOne) {
    toMenu();
    auto menu = current();
    raise(*menu, Constants::SHOW_CATEGORY);
    EXPECT_EQ(current()->kind, "category");
    EXPECT_EQ(menu->disposals, 1);
    EXPECT_FALSE(menu->parent());
    EXPECT_TRUE(tracker.hasEvent("Game Android", "Exibir", "Tela de Categorias"));

    raise(*current(), Constants::SHOW_GAME_LVL1);
    auto level = current();
    ASSERT_EQ(level->kind, "level");
    // The factory gets a full description of the level; these checks read what the routing table
    // put in it.
    EXPECT_EQ(level->spec.screen, "GameLvl1Screen");
    EXPECT_EQ(level->spec.music, "GameLvl1");
    EXPECT_EQ(level->spec.nextEvent, Constants::SHOW_GAME_LVL2);
    EXPECT_FALSE(level->spec.lastLevel);

    // The old menu no longer routes anything.
    raise(*menu, Constants::SHOW_INSTRUCTIONS);
    EXPECT_EQ(current(), level);

    raise(*level, Constants::SHOW_GAME_LVL2);
    EXPECT_EQ(current()->spec.level, 2);
    EXPECT_EQ(state().currLvl, 2);
    // The third level plays the first level's music and, being the last, names the menu as its
    // next event.
    raise(*current(), Constants::SHOW_GAME_LVL3);
    EXPECT_EQ(current()->spec.music, "GameLvl1");
    EXPECT_TRUE(current()->spec.lastLevel);
    EXPECT_EQ(current()->spec.nextEvent, Constants::SHOW_MENU_SCREEN);
    raise(*current(), Constants::SHOW_MENU_SCREEN);
    EXPECT_EQ(current()->kind, "menu");

    raise(*current(), Constants::SHOW_CHOOSE_CHAR);
    EXPECT_EQ(current()->kind, "chooseChar");
    raise(*current(), Constants::SHOW_CATEGORY);
    EXPECT_EQ(current()->kind, "category");
}

TEST_F(EngineTest, OpeningALevelStoresItThenShowsItWithItsCost) {
    toMenu();
    state().playerId = 4;
    state().userPoints = 250;
    // Costs are indexed by level minus one: level 1 costs -100, level 2 costs 600 and level 3
    // costs 100000.
    state().lvlCosts = {-100, 600, 100000};
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].playerId, 4);
    EXPECT_EQ(stores[0].level, 1);
    EXPECT_EQ(stores[0].points, 250);
    // The clear argument is true whenever the player's points are not zero, as the 250 here, and
    // false only at 0.
    EXPECT_TRUE(stores[0].clear);
    EXPECT_EQ(state().nextLvlCost, -100);
    // Opening a level uses up the first time, so the next return to the menu may show the
    // statistics.
    EXPECT_FALSE(state().firstTimePopUp);
    EXPECT_TRUE(current()->parent());
    EXPECT_EQ(current()->progressRefreshes, 1);

    raise(*current(), Constants::SHOW_GAME_LVL2);
    EXPECT_EQ(state().nextLvlCost, 600);
    state().userPoints = 0;
    raise(*current(), Constants::SHOW_GAME_LVL3);
    EXPECT_EQ(state().nextLvlCost, 100000);
    EXPECT_FALSE(stores.back().clear); // no points: the level points are kept
    state().userPoints = -40;          // points below zero are points too
    // Asks the engine directly, with no raising screen; the route is queued just the same and
    // needs the frame that follows.
    engine->customEventHandler(Constants::SHOW_GAME_LVL1);
    frame(0);
    EXPECT_EQ(stores.back().points, -40);
    EXPECT_TRUE(stores.back().clear);
}

TEST_F(EngineTest, AFailedLevelStoreStillOpensTheLevel) {
    toMenu();
    // The callback is now never called, so the level can only be shown, and its progress bar
    // refreshed, if the engine does not wait for it.
    storeSucceeds = false;
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    EXPECT_TRUE(current()->parent());
    EXPECT_EQ(current()->progressRefreshes, 1);
}

TEST_F(EngineTest, StatisticsBoxFromALevelButNotFromInstructions) {
    toMenu();
    EXPECT_FALSE(engine->statisticsBox());
    raise(*current(), Constants::SHOW_INSTRUCTIONS);
    raise(*current(), Constants::SHOW_MENU_SCREEN);
    EXPECT_FALSE(engine->statisticsBox());
    EXPECT_TRUE(state().firstTimePopUp); // instructions do not use up the first time

    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    state().sessionCorrAnsQuestions = 3;
    state().sessionIncorrAnsQuestions = 1;
    // 3725000 ms are 1 hour, 2 minutes and 5 seconds, shown as 01:02:05. The routes before it used
    // frames of 0 ms and add nothing. The received cases are the sum 3 + 1 = 4.
    clock.advance(3725000);
    raise(*current(), Constants::SHOW_MENU_SCREEN);
    auto box = engine->statisticsBox();
    ASSERT_TRUE(box);
    auto text = std::dynamic_pointer_cast<TextField>(box->findDescendant("textBox"));
    EXPECT_EQ(text->text(), "Tempo de Jogo : 01:02:05\nCasos vencidos : 3\nCasos perdidos : 1\n"
                            "Casos Recebidos : 4");
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(box->findDescendant("btOk"))->label(), "Ok");
    // The button must take the box off the display as well as clear the engine's reference, so
    // both are checked.
    click(box, "btOk");
    EXPECT_FALSE(engine->statisticsBox());
    EXPECT_FALSE(box->parent());
}

// No level is opened here, so the first-time flag is still set at the first return to the menu.
// That return clears the flag and shows nothing, and the second one shows the box.
TEST_F(EngineTest, FirstArrivalThatWouldShowTheBoxOnlyClearsTheFlag) {
    toMenu();
    raise(*current(), Constants::SHOW_CATEGORY);
    // A route to the menu with no raiser is not excluded; the first one shows nothing.
    engine->customEventHandler(Constants::SHOW_MENU_SCREEN, nullptr);
    frame(0);
    EXPECT_FALSE(engine->statisticsBox());
    EXPECT_FALSE(state().firstTimePopUp);
    raise(*current(), Constants::SHOW_CATEGORY);
    engine->customEventHandler(Constants::SHOW_MENU_SCREEN, nullptr);
    frame(0);
    EXPECT_TRUE(engine->statisticsBox());
}

TEST_F(EngineTest, ClosingTimeShowsTheOfficeUnderTheClosingScreen) {
    toMenu();
    state().userName = "Ana";
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    // Taken before the route, because the same view object is expected to move from the level
    // screen to the engine.
    auto levelView = LevelController::lastLevelScreen();
    state().corrAnsQuestions = 5;
    state().incorrAnsQuestions = 2;
    // The level screen is replaced, but its view stays on display as the background of the closing
    // screen.
    raise(*current(), Constants::CLOSING_TIME);
    EXPECT_TRUE(tracker.hasEvent("Game Android", "ClosingTime", ""));
    auto closing = std::dynamic_pointer_cast<Container>(engine->currentView());
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->className, "ShiftOverScreen");
    EXPECT_EQ(levelView->parent(), engine.get());
    // A higher child index is drawn later, so the closing screen lies in front of the office.
    EXPECT_GT(engine->getChildIndex(closing.get()), engine->getChildIndex(levelView.get()));
    auto score = std::dynamic_pointer_cast<ScoreStandIn>(levelView->findDescendant("scoreCases"));
    // These are the day's totals from the session, handed to the view again, not the session
    // counts used by the statistics box.
    EXPECT_EQ(score->won, 5);
    EXPECT_EQ(score->lost, 2);
    EXPECT_EQ(
        std::dynamic_pointer_cast<PlateStandIn>(levelView->findDescendant("playerName"))->name,
        "Ana");
    // The office's own back button is hidden, which leaves the one on the closing screen as the
    // way out.
    EXPECT_FALSE(levelView->getChildByName("btBack")->visible);

    click(closing, "btBack");
    frame(0);
    EXPECT_FALSE(levelView->parent());
    EXPECT_EQ(current()->kind, "menu");
    EXPECT_TRUE(engine->statisticsBox()); // from a level: the box shows
}

// Enter leaves the closing-time screen for the menu, where the statistics box takes
// Enter or the back key as its "Ok" (the back key then asks nothing).
TEST_F(EngineTest, EnterLeavesTheClosingScreenAndClosesTheStatisticsBox) {
    // The whole path is walked once for each key, and toMenu makes a new engine each time, so the
    // second pass does not lean on the first one's box.
    for (Key closing : {Key::Enter, Key::Back}) {
        SCOPED_TRACE(closing == Key::Enter ? "Enter" : "Back");
        toMenu();
        raise(*current(), Constants::SHOW_CATEGORY);
        raise(*current(), Constants::SHOW_GAME_LVL1);
        raise(*current(), Constants::CLOSING_TIME);
        // A true result means the key was taken: here it does the work of the closing screen's
        // back button and queues the route to the menu.
        EXPECT_TRUE(stage->keyDown(Key::Enter));
        frame(0);
        EXPECT_EQ(current()->kind, "menu");
        ASSERT_TRUE(engine->statisticsBox());
        EXPECT_TRUE(stage->keyDown(closing));
        EXPECT_FALSE(engine->statisticsBox());
        // With the box open the back key is used up by the box, so the leave question must not
        // appear as well.
        EXPECT_FALSE(engine->leavePopupShown());
    }
}

TEST_F(EngineTest, GameOverUsesItsOwnScreen) {
    toMenu();
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    raise(*current(), Constants::GAME_OVER);
    // The class name is the name of the symbol the view was made from, which tells the two closing
    // screens apart.
    EXPECT_EQ(engine->currentView()->className, "GameOverScreen");
    EXPECT_TRUE(tracker.hasEvent("Game Android", "GameOver", ""));
}

TEST_F(EngineTest, BackKeyAsksOnceAndNaoLetsItAskAgain) {
    startEngine();
    EXPECT_TRUE(stage->keyDown(Key::Back)); // kept from the system
    ASSERT_TRUE(engine->leavePopupShown());
    // The pop-up was added last, so it is the topmost child of the engine.
    auto popup =
        std::dynamic_pointer_cast<Container>(engine->getChildAt(engine->numChildren() - 1));
    ASSERT_EQ(popup->className, "PopUpClose");
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(popup->findDescendant("btReject"))->label(), "NÃO");
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(popup->findDescendant("btAccept"))->label(), "SIM");
    size_t children = engine->numChildren();
    // The false result and the unchanged child count together show that a second press builds
    // nothing.
    EXPECT_FALSE(stage->keyDown(Key::Back)); // shown already: brought to the top, no second
    EXPECT_EQ(engine->numChildren(), children);

    EXPECT_TRUE(engine->getChildByName("dimmer")); // the stage behind is dimmed
    click(popup, "btReject");
    EXPECT_FALSE(engine->leavePopupShown());
    EXPECT_FALSE(popup->parent());
    EXPECT_FALSE(engine->getChildByName("dimmer"));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(stage->keyDown(Key::Back));
    ASSERT_TRUE(engine->leavePopupShown());
    auto second =
        std::dynamic_pointer_cast<Container>(engine->getChildAt(engine->numChildren() - 1));
    // Refusing throws the pop-up away, and asking again builds a new one; a handle kept from the
    // first is of no use for the second.
    EXPECT_NE(second, popup);
    click(second, "btAccept");
    EXPECT_EQ(quits, 1);
}

// Enter (or Space) answers the leave question with the focused button: "NÃO" until an
// arrow or Tab moves the focus; the keys of the screen beneath are held meanwhile.
TEST_F(EngineTest, EnterAnswersTheLeaveQuestionWithItsFocusedButton) {
    startEngine();
    int beneath = 0;
    // Stands for a key of the screen under the pop-up, and counts how often it gets through.
    auto screenKey = stage->shortcuts().bind(KeyStroke::of('p'), [&] {
        ++beneath;
        return true;
    });
    ASSERT_TRUE(stage->keyDown(Key::Back));
    // False, since the open question holds back the keys beneath it and has no use for this letter
    // itself.
    EXPECT_FALSE(stage->keyDown(Key::Character, 'p'));
    EXPECT_EQ(beneath, 0);
    // The focus starts on the refusing button, so a bare Enter closes the question without leaving
    // the game.
    EXPECT_TRUE(stage->keyDown(Key::Enter));
    EXPECT_FALSE(engine->leavePopupShown());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(stage->keyDown(Key::Character, 'p')) << "the screen has its keys again";

    ASSERT_TRUE(stage->keyDown(Key::Back));
    auto popup =
        std::dynamic_pointer_cast<Container>(engine->getChildAt(engine->numChildren() - 1));
    auto accept = std::dynamic_pointer_cast<Button>(popup->findDescendant("btAccept"));
    // There are two buttons and the focus goes round in a circle: right to "SIM", Tab on to "NÃO",
    // left back to "SIM", where Space accepts.
    EXPECT_TRUE(stage->keyDown(Key::Right));
    EXPECT_TRUE(accept->hasKeyFocus());
    EXPECT_TRUE(stage->keyDown(Key::Tab)); // round to "NÃO"
    EXPECT_FALSE(accept->hasKeyFocus());
    EXPECT_TRUE(stage->keyDown(Key::Left)); // and back to "SIM"
    EXPECT_TRUE(stage->keyDown(Key::Space));
    EXPECT_EQ(quits, 1);
}

TEST_F(EngineTest, ActivationAppliesTheNewDayRule) {
    startEngine();
    // The rule compares local times, so the test fixes "now" at 18:00 and varies only the last
    // active time.
    clock.setLocalNow({2026, 3, 10, 18, 0, 0});
    // From 09:00 to 18:00 is nine hours, past the limit of eight, so the day is reset and the
    // player read again although the date is the same.
    lastActive =
        DbResult(std::vector<DbRow>{DbRow({{"LAST_ACTIVE", DateTime{2026, 3, 10, 9, 0, 0}}})});
    stage->activate();
    EXPECT_EQ(dayResets, 0); // nobody logged in
    state().playerId = 1;
    stage->activate();
    EXPECT_EQ(dayResets, 1);
    EXPECT_EQ(playerReads, 1);
    // One minute short of eight hours, so this activation must leave both counters as they were.
    lastActive =
        DbResult(std::vector<DbRow>{DbRow({{"LAST_ACTIVE", DateTime{2026, 3, 10, 10, 1, 0}}})});
    stage->activate();
    EXPECT_EQ(dayResets, 1); // 18:00 is not yet 8 hours after 10:01
    // A null time cannot be compared. The engine then resets the day but does not read the player
    // again.
    lastActive = DbResult(std::vector<DbRow>{DbRow({{"LAST_ACTIVE", dbNull()}})});
    stage->activate();
    EXPECT_EQ(dayResets, 2); // unreadable: the reset only
    EXPECT_EQ(playerReads, 1);
    // Going to the background gives up the request to keep the screen awake that the start had
    // made.
    stage->deactivate();
    EXPECT_FALSE(keptAwake);
}

TEST_F(EngineTest, AScreenIsNeverRemovedInsideItsOwnListener) {
    toMenu();
    // Held weakly, so that the test does not itself keep the menu alive when it checks that the
    // menu is gone.
    std::weak_ptr<StandIn> menu = current();
    made.clear(); // the shell is now the menu's only owner
    // The value -1 would remain if the listener had not reached its check, which tells that case
    // from a screen with no disposals.
    int disposalsInside = -1;
    bool onDisplayInside = false, aliveInside = false;
    ListenerHandle tap = current()->addEventListener("TAP", [&](const Event&) {
        auto self = menu.lock();
        self->dispatchEvent(Constants::SHOW_CATEGORY);
        self.reset();
        // The rest of the listener still runs on a live, undisposed screen.
        aliveInside = !menu.expired();
        if (auto again = menu.lock()) {
            disposalsInside = again->disposals;
            onDisplayInside = again->parent() == engine.get();
        }
    });
    menu.lock()->dispatchEvent("TAP");
    EXPECT_TRUE(aliveInside);
    EXPECT_EQ(disposalsInside, 0);
    EXPECT_TRUE(onDisplayInside);
    // The route's name can be read while it waits and is empty again once a frame has applied it.
    EXPECT_EQ(engine->queuedRoute(), Constants::SHOW_CATEGORY);
    EXPECT_TRUE(made.empty()); // nothing built yet

    frame();
    // Expired means that the engine and the display list have both let the old screen go, not
    // merely hidden it.
    EXPECT_TRUE(menu.expired());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(current()->kind, "category");
    EXPECT_EQ(engine->queuedRoute(), "");
}

TEST_F(EngineTest, EffectsOfARouteComeInOrderAtTheNextFrame) {
    toMenu();
    struct Case {
        const char* event;
        Journal expected;
    };
    // The rows form one walk, each starting on the screen the row before it left, so their order
    // matters. The old screen is disposed before the new one is made, and tracking comes after
    // both. The return from the level brings the statistics box; the return from the instructions
    // does not.
    const Case cases[] = {
        {Constants::SHOW_CATEGORY, {"dispose menu", "make category", "event Exibir"}},
        {Constants::SHOW_GAME_LVL1, {"dispose category", "make level"}},
        {Constants::SHOW_MENU_SCREEN, {"dispose level", "make menu", "statistics box"}},
        {Constants::SHOW_INSTRUCTIONS, {"dispose menu", "make instructions"}},
        {Constants::SHOW_MENU_SCREEN, {"dispose instructions", "make menu"}},
    };
    for (const auto& c : cases) {
        // A box left open by an earlier row would spoil the next journal, so it has to be closed
        // by now.
        ASSERT_FALSE(engine->statisticsBox()) << c.event;
        journal.clear();
        current()->dispatchEvent(c.event);
        EXPECT_TRUE(journal.empty()) << c.event << ": before the next frame";
        frame();
        EXPECT_EQ(journal, c.expected) << c.event;
        if (auto box = engine->statisticsBox()) {
            // Over the menu it belongs to.
            EXPECT_GT(engine->getChildIndex(box.get()), engine->getChildIndex(current().get()));
            // Closed here so that the next row starts from a bare menu.
            click(box, "btOk");
        }
    }
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    journal.clear();
    current()->dispatchEvent(Constants::CLOSING_TIME);
    frame();
    // There is no "make" entry, because the closing screen is built from the layouts and not by a
    // factory.
    EXPECT_EQ(journal, (Journal{"dispose level", "closing screen", "event ClosingTime"}));
}

TEST_F(EngineTest, OneRoutePerFrameAndTheLeavingScreenRoutesNoMore) {
    toMenu();
    auto menu = current();
    // The first event wins: from here until the frame, the menu's later event and the engine's
    // direct request both come to nothing.
    menu->dispatchEvent(Constants::SHOW_INSTRUCTIONS);
    menu->dispatchEvent(Constants::SHOW_CATEGORY);           // not heard any more
    engine->customEventHandler(Constants::SHOW_CHOOSE_CHAR); // dropped: one is on its way
    frame();
    EXPECT_EQ(current()->kind, "instructions");
    EXPECT_EQ(made.size(), 3u); // login, menu, instructions
    EXPECT_EQ(menu->disposals, 1);
    // A second frame shows that the refused routes were dropped and not kept for later.
    frame();
    EXPECT_EQ(current()->kind, "instructions");
}

TEST_F(EngineTest, ARouteAskedForWhileAScreenIsBuiltWaitsForTheNextFrame) {
    // As a saved login does: the login screen asks for the menu while it is being made.
    factories.login = [this](Engine& shell) {
        auto login = std::make_shared<StandIn>(shell, "login", LevelSpec{}, &journal);
        made.push_back(login);
        // Called from inside the factory, before the engine has received the login screen, so an
        // immediate change would replace a screen that is not yet in place.
        shell.customEventHandler(Constants::SHOW_MENU_SCREEN, login.get());
        return login;
    };
    startEngine();
    splash->dispatchEvent(Constants::END_SPLASH_SCREEN);
    // The request is only queued, so the picture is still the splash and the new login has not
    // been disposed.
    EXPECT_EQ(engine->currentView(), splash);
    EXPECT_EQ(made[0]->disposals, 0);
    frame();
    EXPECT_EQ(current()->kind, "menu");
    EXPECT_EQ(made[0]->disposals, 1);
    EXPECT_FALSE(splash->parent());
    EXPECT_FALSE(engine->statisticsBox());
    EXPECT_TRUE(state().firstTimePopUp); // a route from the login is no first arrival
}

TEST_F(EngineTest, TheClosingScreenAndTheOfficeUnderItLeaveTogether) {
    toMenu();
    raise(*current(), Constants::SHOW_CATEGORY);
    raise(*current(), Constants::SHOW_GAME_LVL1);
    raise(*current(), Constants::GAME_OVER);
    // The closing screen and the office are separate children of the engine, so removing one does
    // not remove the other and the test follows both.
    auto closing = std::dynamic_pointer_cast<Container>(engine->currentView());
    auto office = LevelController::lastLevelScreen();
    click(closing, "btBack");
    EXPECT_EQ(closing->parent(), engine.get()); // until the next frame, the whole picture
    EXPECT_EQ(office->parent(), engine.get());
    frame();
    EXPECT_FALSE(closing->parent());
    EXPECT_FALSE(office->parent());
    EXPECT_EQ(current()->kind, "menu");
}

// The veil over the screen that arrived, while a fade runs; nullptr once it has cleared.
ShapePtr veilOn(const Engine& engine) {
    const ShapePtr& veil = engine.screenFade()->veil();
    // The fade keeps its veil object after clearing, so the pointer is not the sign of a running
    // fade; lying directly on the engine is.
    return veil->parent() == &engine ? veil : nullptr;
}

TEST_F(EngineTest, AFadeClearsOverItsLengthAndEndsWithTheScreenFullyShown) {
    toMenu();
    auto veil = veilOn(*engine);
    ASSERT_TRUE(veil) << "no fade over the arriving menu";
    // The last child is drawn on top, so the veil covers the menu completely at the start.
    EXPECT_EQ(engine->getChildIndex(veil.get()), static_cast<int>(engine->numChildren()) - 1);
    EXPECT_FLOAT_EQ(veil->alpha, 1);
    // The veil must not take the pointer, or taps during a fade would be lost.
    EXPECT_FALSE(veil->mouseEnabled);
    float last = veil->alpha;
    // Walks in steps of 50 ms and stops short of the end. With a length of 250 ms the checks fall
    // at 50, 100, 150 and 200, and the veil must be fainter each time.
    for (int64_t t = 50; t < ScreenFade::kDurationMs; t += 50) {
        frame(50);
        ASSERT_TRUE(veilOn(*engine)) << "the fade ended early, at " << t << " ms";
        EXPECT_LT(veil->alpha, last) << "at " << t << " ms";
        last = veil->alpha;
    }
    // The last step covers what is left: 50 ms for a length of 250, or 30 ms if the length were
    // 230.
    frame(ScreenFade::kDurationMs % 50 == 0 ? 50 : ScreenFade::kDurationMs % 50);
    EXPECT_FALSE(veilOn(*engine)) << "the veil stays after its 250 ms";
    EXPECT_FLOAT_EQ(veil->alpha, 0);
    EXPECT_FALSE(engine->screenFade()->running());
}

TEST_F(EngineTest, ATapDuringAFadeReachesTheArrivingScreen) {
    toMenu();
    raise(*current(), Constants::SHOW_INSTRUCTIONS);
    auto arriving = current();
    // Covers the whole 1280 by 720 stage, so the tap in the middle at 640, 360 must land on it if
    // the veil lets it through.
    auto area = std::make_shared<Shape>();
    area->shapeWidth = 1280;
    area->shapeHeight = 720;
    arriving->addChild(area);
    int clicks = 0;
    auto heard = area->addEventListener(events::CLICK, [&](const Event&) { ++clicks; });
    frame(); // a frame into the fade
    ASSERT_TRUE(veilOn(*engine));
    // Makes sure the veil is still clearly there, otherwise the tap would prove nothing.
    ASSERT_GT(veilOn(*engine)->alpha, 0.2f);
    EXPECT_EQ(stage->hitTest({640, 360}), area);
    // A press and a release at the same spot make one click.
    stage->pointerDown({640, 360});
    stage->pointerUp({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EngineTest, TwoQuickRouteChangesEndOnTheLastScreenWithNothingLeftOver) {
    toMenu();
    // Counted while the first fade runs, so the number includes the veil; that is why one less is
    // expected at the end.
    const size_t shellChildren = engine->numChildren();
    auto menu = current();
    raise(*menu, Constants::SHOW_INSTRUCTIONS);
    auto instructions = current();
    // Also takes the clock past the 100 ms database boot, so that task is no longer pending at the
    // last check.
    frame(100); // the first fade is under way
    ASSERT_TRUE(veilOn(*engine));
    raise(*instructions, Constants::SHOW_MENU_SCREEN);
    auto last = current();
    EXPECT_EQ(last->kind, "menu");
    EXPECT_FALSE(instructions->parent());
    auto veil = veilOn(*engine);
    ASSERT_TRUE(veil);
    EXPECT_FLOAT_EQ(veil->alpha, 1) << "the second change starts the fade again";
    int veils = 0;
    // Counts by name, because a second veil left on the engine would not be seen through
    // screenFade(), which hands out only one.
    for (const auto& child : engine->children())
        if (child->name == "screenFade") ++veils;
    EXPECT_EQ(veils, 1);
    // The length is counted from the second change: one millisecond before its end the veil is
    // still there, and the next millisecond removes it.
    frame(ScreenFade::kDurationMs - 1);
    EXPECT_TRUE(veilOn(*engine)) << "the second fade runs its whole length";
    frame(1);
    EXPECT_FALSE(veilOn(*engine));
    EXPECT_EQ(engine->currentView(), last);
    EXPECT_FALSE(engine->statisticsBox()) << "instructions to the menu shows no box";
    EXPECT_EQ(engine->numChildren(), shellChildren - 1) << "the shell keeps more than the menu";
    // No task may stay behind, neither from the interrupted fade nor from the finished one.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace tribolan
