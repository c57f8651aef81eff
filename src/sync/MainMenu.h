#pragma once
// MainMenu: the screen half of the main menu (layout InitialScreen). From it the
// player continues the current game, starts a new one (after a reachability probe and,
// when a game would be lost, a confirmation) or reads the instructions. It also holds
// the loading overlay and the sync-error box that the synchronisation drives.

#include "core/DialogKeys.h"
#include "core/PopupEntrance.h"
#include "platform/display/Button.h"
#include "platform/display/Container.h"

#include <functional>
#include <memory>

namespace tribolan {

class InitialController;

class MainMenu {
public:
    explicit MainMenu(InitialController& owner);

    /// Builds the screen, takes the first-game lock and applies the continue rule.
    void build();
    /// Shows or hides the continue button by the kind of player and the stored match.
    void applyContinueRule();
    void dispose();

    bool hasOverlays() const { return screen_ && loading_ && syncError_; }
    bool syncErrorShown() const { return syncError_ && syncError_->visible; }
    /// Shows the sync-error box: "Jogar" hides it and the overlay and runs onOffline,
    /// "Tentar" runs onRetry.
    void showSyncError(std::function<void()> onOffline, std::function<void()> onRetry);
    void setLoadingVisible(bool visible);
    std::shared_ptr<Container> screen() const { return screen_; }

private:
    void onNewGame();
    void openConfirmation();
    void closeConfirmation();
    Stage* stage() const;
    void startNewGame();
    void showOfflinePopup();
    void setContinueVisible(bool visible);
    /// Shows one of the screen's pop-ups, its card growing in over its dimmer.
    void showPopup(Container& popup);
    void pageView(const std::string& word);

    InitialController& owner_;
    std::shared_ptr<Container> screen_;
    ButtonPtr btContinue_, btNewGame_, btInstruction_;
    std::shared_ptr<Container> popUpN_, popUpNewGameOffline_, syncError_;
    DisplayObjectPtr loading_;
    Subscriptions buttons_;
    Subscriptions continueClick_;
    Subscriptions confirmation_;
    Subscriptions offline_;
    Subscriptions syncErrorButtons_;
    std::unique_ptr<DialogKeys> confirmationKeys_, offlineKeys_, syncErrorKeys_;
    PopupEntrance entrance_;
    bool disposed_ = false;
};

} // namespace tribolan
