#pragma once
// Engine: the application shell and screen router, the root of the game's display.
// It shows the splash and boots the database behind it, then the login; from then on
// it routes the screen events raised by the screen controllers. A route is queued
// when it is asked for and applied at the start of the next frame (the main loop calls
// applyQueuedRoute first thing): the shell raises CHANGE_VIEW (every live controller
// releases itself), removes the current screen and builds the next. So a screen is
// never removed while its own listener still runs. The arriving screen takes input at
// once, under a short fade (ScreenFade). It also opens the office levels, shows the
// closing-time and game-over screens over the last level screen, the end-of-match statistics box on
// the way to the main menu, the leave pop-up on the back key, and applies the new-day rule whenever
// the program comes back to the foreground.
//
// Raises on itself: CHANGE_VIEW.

#include "core/EngineHooks.h"
#include "core/GameServices.h"
#include "core/PopupEntrance.h"
#include "core/ScreenFactories.h"
#include "platform/display/Container.h"
#include "platform/time/Scheduler.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tribolan {

class LeavePopup;
class ScreenFade;
class DialogKeys;

class Engine : public Container {
public:
    /// Makes the shell, publishes it as currentInstance and starts it.
    static std::shared_ptr<Engine> create(GameServices services, ScreenFactories factories,
                                          EngineHooks hooks);
    ~Engine() override;

    /// The one shell (nullptr before it is made).
    static Engine* currentInstance();

    const GameServices& services() const { return services_; }
    const ScreenFactories& factories() const { return factories_; }

    /// The router: asks for the screen of a screen event, built at the start of the next
    /// frame. `raiser` is the controller that raised it, or nullptr for a route with no
    /// raiser. The current screen routes nothing more from now on; a second route asked
    /// for before the first is applied is dropped (logged).
    void customEventHandler(const std::string& event, const EventDispatcher* raiser = nullptr);
    /// Applies the queued route, if any: the main loop calls it at the start of each
    /// frame. A route asked for while it runs waits for the next frame. True when a
    /// route was applied.
    bool applyQueuedRoute();
    /// The event of the route waiting for the next frame ("" when none).
    std::string queuedRoute() const { return queued_ ? queued_->event : ""; }
    /// Stores the level, then shows the level controller.
    void levelUp(int playerId, int points, int level, const LevelControllerPtr& levelController);
    /// The new-day rule, given the player's last-active time.
    void handleNewDay(const DbResult& result);

    DisplayObjectPtr currentView() const { return currentView_; }
    bool leavePopupShown() const;
    /// The statistics box on the stage now, or nullptr.
    std::shared_ptr<Container> statisticsBox() const { return statsBox_; }
    /// The fade over the screen that arrived last (nullptr before the shell starts).
    const ScreenFade* screenFade() const { return fade_.get(); }

private:
    struct QueuedRoute {
        std::string event;
        const EventDispatcher* raiser = nullptr; ///< only compared, never called
    };

    Engine(GameServices services, ScreenFactories factories, EngineHooks hooks);
    void start();
    void showSplash();
    void showLogin();
    void listenOn(const DisplayObjectPtr& view, std::initializer_list<const char*> events,
                  const std::string& kind);
    void showScreen(const std::shared_ptr<ScreenController>& controller, const std::string& kind,
                    std::initializer_list<const char*> events);
    std::string raiserKind(const EventDispatcher* raiser) const;
    void removeLeavingScreens();
    void buildScreen(const std::string& event, const std::string& kind);
    void openLevel(int level);
    void showClosingScreen(const std::string& className);
    void showStatisticsBox();
    void trackEvent(const std::string& action, const std::string& label = "");
    void onKeyDown(const Event& event);
    void onActivate();
    void onDeactivate();

    GameServices services_;
    ScreenFactories factories_;
    EngineHooks hooks_;

    std::optional<QueuedRoute> queued_;
    DisplayObjectPtr currentView_;
    Subscriptions viewListeners_;
    std::shared_ptr<ScreenController> login_;
    Subscriptions loginListeners_;
    std::shared_ptr<Container> statsBox_;
    DisplayObjectPtr statsDimmer_;
    PopupEntrance statsEntrance_;
    Subscriptions statsListeners_;
    std::unique_ptr<DialogKeys> statsKeys_;
    std::shared_ptr<Container> closingLevelScreen_;
    Subscriptions closingListeners_;
    std::unique_ptr<DialogKeys> closingKeys_;
    std::unique_ptr<LeavePopup> leavePopup_;
    std::unique_ptr<ScreenFade> fade_;
    Subscriptions stageListeners_;
    std::map<const EventDispatcher*, std::string> raiserKind_;
    ListenerHandle splashOnStage_;
    ScheduleHandle dbBoot_;
};

} // namespace tribolan
