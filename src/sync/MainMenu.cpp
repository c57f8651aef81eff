/*
 * Builds the main menu's screen from its layout, wires its buttons and runs its three pop-ups. The
 * pieces are looked up once in build() and kept as pointers that may be null, so the other methods
 * test a piece before using it. Choices leave as events dispatched on the owning controller, which
 * also holds the loading locks. Each group of click listeners has its own Subscriptions member,
 * cleared before it is filled again and in dispose(), because the listeners capture this menu.
 */
#include "sync/MainMenu.h"

#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/Engine.h"
#include "core/Popups.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

namespace tribolan {
namespace {

// Runs during static initialisation, so the names are declared before any menu exists. A slash
// marks a piece inside a pop-up; a piece newly looked up in this file belongs in this list too.
const bool kDeclared = LayoutRequirements::declare(
    "InitialScreen",
    {"btContinue", "btNewGame", "btInstruction", "popUpN", "popUpN/btAccept", "popUpN/btReject",
     "popUpNewGameOffline", "popUpNewGameOffline/text", "popUpNewGameOffline/btOk", "loading",
     "syncError", "syncError/btOffline", "syncError/btRetry"});

} // namespace

// The cast counts as a use of the constant, which nothing else reads.
MainMenu::MainMenu(InitialController& owner) : owner_(owner) {
    (void)kDeclared;
}

// Without the layout this returns before any lock is taken or listener added; screen_ stays null,
// which makes applyContinueRule() do nothing and hasOverlays() answer false.
void MainMenu::build() {
    LayoutLibrary* layouts = owner_.engine().services().layouts;
    if (layouts) screen_ = std::dynamic_pointer_cast<Container>(layouts->create("InitialScreen"));
    if (!screen_) {
        TraceLog::write("Main menu: no InitialScreen layout");
        return;
    }
    owner_.addChild(screen_);
    btContinue_ = Popups::piece<Button>(*screen_, "btContinue");
    btNewGame_ = Popups::piece<Button>(*screen_, "btNewGame");
    btInstruction_ = Popups::piece<Button>(*screen_, "btInstruction");
    popUpN_ = Popups::piece<Container>(*screen_, "popUpN");
    popUpNewGameOffline_ = Popups::piece<Container>(*screen_, "popUpNewGameOffline");
    syncError_ = Popups::piece<Container>(*screen_, "syncError");
    loading_ = screen_->findDescendant("loading");
    // The pop-ups must start hidden: showPopup() plays the entrance only for one that is not yet
    // visible.
    if (popUpN_) popUpN_->visible = false;
    if (popUpNewGameOffline_) popUpNewGameOffline_->visible = false;
    if (syncError_) syncError_->visible = false;
    if (loading_) loading_->visible = owner_.locks().anyTaken();

    if (btNewGame_)
        buttons_ +=
            btNewGame_->addEventListener(events::CLICK, [this](const Event&) { onNewGame(); });
    if (btInstruction_)
        buttons_ += btInstruction_->addEventListener(events::CLICK, [this](const Event&) {
            pageView("Instruções");
            owner_.dispatchEvent(Constants::SHOW_INSTRUCTIONS);
        });
    // Taken just before applyContinueRule(), which releases it on both of its paths, for
    // university players and for the others.
    owner_.locks().take(LoadingLocks::FIRST_GAME_CHECK);
    applyContinueRule();
    if (auto* sound = SoundSystem::current()) sound->changeScreen(screen_, {1000, 340});
}

void MainMenu::pageView(const std::string& word) {
    if (auto* tracker = owner_.engine().services().analytics)
        tracker->trackPageview(Constants::analyticsPage(word));
}

// Dropping the old listener first lets the rule be applied repeatedly without one click
// dispatching SHOW_CATEGORY twice. A hidden button is left with no listener.
void MainMenu::setContinueVisible(bool visible) {
    continueClick_.clear();
    if (!btContinue_) return;
    btContinue_->visible = visible;
    if (visible)
        continueClick_ += btContinue_->addEventListener(events::CLICK, [this](const Event&) {
            pageView("Continuar");
            owner_.dispatchEvent(Constants::SHOW_CATEGORY);
        });
}

void MainMenu::applyContinueRule() {
    if (disposed_ || !screen_) return;
    Singleton& state = Singleton::getInstance();
    if (owner_.isUniversityPlayer()) {
        owner_.locks().release(LoadingLocks::FIRST_GAME_CHECK);
        // Hidden only for a new player whose matchId is not -2: newPlayer with matchId -1 hides
        // the button, newPlayer with -2 shows it, and a player who is not new sees it whatever the
        // id.
        setContinueVisible(!(state.newPlayer && state.matchId != -2));
        owner_.checkLoadingLocks();
        return;
    }
    // Stays true when there is no database. The callback writes this local by reference and the
    // next line reads it, so the setting has to be delivered before getSetting returns. Only a
    // JSON false clears it; a number 0 would still count as a first game, being of another type.
    bool firstGame = true;
    if (auto db = state.dbControl)
        db->getSetting(
            "FIRST_GAME", [&firstGame](const nlohmann::json& v) { firstGame = v != false; }, true);
    setContinueVisible(!firstGame);
    owner_.locks().release(LoadingLocks::FIRST_GAME_CHECK);
    // onNewGame() reads this flag to choose between the confirmation and an immediate start.
    state.newPlayer = firstGame;
    owner_.checkLoadingLocks();
}

void MainMenu::onNewGame() {
    // The probe may be answered after this menu has been left and released: the menu
    // lives and is disposed with its controller.
    WebServiceTransport::emptyRequisition(
        owner_.whileLive([this](const nlohmann::json*) {
            // The content of the reply is ignored; that one came is enough. The flag is read now,
            // not at the click, so a change made while the probe was under way counts.
            if (!Singleton::getInstance().newPlayer)
                openConfirmation();
            else
                startNewGame();
        }),
        owner_.whileLive([this](const HttpFailure*) { showOfflinePopup(); }));
}

void MainMenu::startNewGame() {
    // Set before the event, so its listeners already find the new id.
    Singleton::getInstance().matchId = -1;
    owner_.dispatchEvent(Constants::SHOW_CHOOSE_CHAR);
}

void MainMenu::openConfirmation() {
    // With no box to ask in, the new game starts unconfirmed.
    if (!popUpN_) {
        startNewGame();
        return;
    }
    if (auto* sound = SoundSystem::current()) sound->hideSounds();
    showPopup(*popUpN_);
    // Otherwise a second opening would leave two accept listeners, and one click would start the
    // game twice.
    confirmation_.clear();
    if (auto accept = Popups::button(*popUpN_, "btAccept"))
        confirmation_ += accept->addEventListener(events::CLICK, [this](const Event&) {
            closeConfirmation();
            startNewGame();
        });
    auto reject = Popups::button(*popUpN_, "btReject");
    if (reject)
        confirmation_ +=
            reject->addEventListener(events::CLICK, [this](const Event&) { closeConfirmation(); });
    // Enter keeps the game the player has unless the focus was moved to the new one.
    confirmationKeys_ = std::make_unique<DialogKeys>(
        stage(), std::vector<DisplayObjectPtr>{reject, Popups::button(*popUpN_, "btAccept")}, 0, 0);
}

void MainMenu::closeConfirmation() {
    // Also on leaving the menu: the switches hidden here or by a social login come back.
    if (auto* sound = SoundSystem::current()) sound->showSounds();
    // dispose() also comes through here, so each step must work when the confirmation was never
    // opened.
    confirmation_.clear();
    confirmationKeys_.reset();
    if (popUpN_) popUpN_->visible = false;
}

void MainMenu::showOfflinePopup() {
    if (!popUpNewGameOffline_) return;
    if (auto text = Popups::textField(*popUpNewGameOffline_, "text"))
        text->setText("Não é possível iniciar um novo jogo sem conexão com a internet.");
    showPopup(*popUpNewGameOffline_);
    offline_.clear();
    if (auto ok = Popups::button(*popUpNewGameOffline_, "btOk", "Continuar")) {
        offline_ += ok->addEventListener(events::CLICK, [this](const Event&) {
            offline_.clear();
            offlineKeys_.reset();
            popUpNewGameOffline_->visible = false;
        });
        offlineKeys_ =
            std::make_unique<DialogKeys>(stage(), std::vector<DisplayObjectPtr>{ok}, 0, 0);
    }
}

// Each call replaces the callbacks of the one before. Without the box neither callback ever runs,
// so a caller that waits for one can ask hasOverlays() first.
void MainMenu::showSyncError(std::function<void()> onOffline, std::function<void()> onRetry) {
    if (!syncError_) return;
    auto offline = Popups::button(*syncError_, "btOffline", "Jogar");
    auto retry = Popups::button(*syncError_, "btRetry", "Tentar");
    showPopup(*syncError_);
    syncErrorButtons_.clear();
    if (offline)
        syncErrorButtons_ +=
            offline->addEventListener(events::CLICK, [this, onOffline](const Event&) {
                syncErrorButtons_.clear();
                syncErrorKeys_.reset();
                syncError_->visible = false;
                setLoadingVisible(false);
                if (onOffline) onOffline();
            });
    if (retry)
        syncErrorButtons_ += retry->addEventListener(events::CLICK, [this, onRetry](const Event&) {
            syncErrorButtons_.clear();
            syncErrorKeys_.reset();
            // Hidden before onRetry runs: if the retry fails at once and calls showSyncError()
            // again, the box it shows is not hidden afterwards. The loading overlay is left as it
            // is, unlike in the offline choice.
            syncError_->visible = false;
            if (onRetry) onRetry();
        });
    // Enter tries the server again; Tab or an arrow moves to playing offline.
    syncErrorKeys_ =
        std::make_unique<DialogKeys>(stage(), std::vector<DisplayObjectPtr>{offline, retry}, 1);
}

Stage* MainMenu::stage() const {
    return owner_.engine().services().stage;
}

void MainMenu::showPopup(Container& popup) {
    // Read before the flag is set on the next line; afterwards every pop-up would look as if it
    // were already up.
    const bool arriving = !popup.visible;
    popup.visible = true;
    // A pop-up shown again while it is up (the sync error after another "Tentar" that
    // failed before it was closed) does not jump back to its start.
    if (arriving)
        entrance_.play(owner_.engine().services().scheduler, popup.getChildByName("card"),
                       popup.getChildByName("dimmer"));
}

// Changes the picture only; the owner's loading locks are not touched.
void MainMenu::setLoadingVisible(bool visible) {
    if (loading_) loading_->visible = visible;
}

void MainMenu::dispose() {
    // From here on applyContinueRule() returns at once, so a late call cannot put a listener back
    // on the continue button.
    disposed_ = true;
    entrance_.finish();
    closeConfirmation();
    buttons_.clear();
    continueClick_.clear();
    offline_.clear();
    syncErrorButtons_.clear();
    offlineKeys_.reset();
    syncErrorKeys_.reset();
}

} // namespace tribolan
