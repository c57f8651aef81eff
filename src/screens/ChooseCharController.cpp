/*
 * Turns a tap on one of two characters into a fresh game and then raises SHOW_CATEGORY. choose()
 * clears the scores and calls startNewGame(), whose last query hands its result to buildNewGame(),
 * which opens the match. The steps pass their data through the shared Singleton, so their order
 * matters: the player's id must be settled before the new game is written for it.
 */
#include "screens/ChooseCharController.h"

#include "core/Constants.h"
#include "core/Engine.h"
#include "core/Popups.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"
#include "sync/InitialController.h"
#include "sync/LocalQueries.h"

#include <nlohmann/json.hpp>

namespace tribolan {
namespace {
const bool kDeclared =
    LayoutRequirements::declare("ChooseCharScreen", {"btMale", "btFemale", "btBack", "loading"});
} // namespace

std::shared_ptr<ChooseCharController> ChooseCharController::create(Engine& engine) {
    std::shared_ptr<ChooseCharController> controller(new ChooseCharController(engine));
    controller->name = "ChooseCharController";
    controller->className = "ChooseCharController";
    controller->build();
    return controller;
}

ChooseCharController::ChooseCharController(Engine& engine) : ScreenController(engine) {
    (void)kDeclared;
}

// If the layout is missing, the controller is still returned by create(), but with no buttons and
// without the tracker set-up.
void ChooseCharController::build() {
    if (auto* layouts = engine().services().layouts)
        screen_ = std::dynamic_pointer_cast<Container>(layouts->create("ChooseCharScreen"));
    if (!screen_) {
        TraceLog::write("Character choice: no ChooseCharScreen layout");
        return;
    }
    addChild(screen_);
    if (auto male = Popups::button(*screen_, "btMale"))
        buttons_ += male->addEventListener(events::CLICK, [this](const Event&) { choose(true); });
    if (auto female = Popups::button(*screen_, "btFemale"))
        buttons_ +=
            female->addEventListener(events::CLICK, [this](const Event&) { choose(false); });
    if (auto back = screen_->findDescendant("btBack")) back->visible = false;
    // The sound switches stand right of the two cards.
    if (auto* sound = SoundSystem::current()) sound->changeScreen(screen_, {1100, 300});
    loading_ = screen_->findDescendant("loading");
    if (loading_) {
        loading_->visible = false;
        // Only a busy indicator: the choice stays open while the game is set up, so a
        // second tap (say, on the other intern) reaches its button through it.
        loading_->mouseEnabled = false;
        if (auto indicator = std::dynamic_pointer_cast<Container>(loading_))
            indicator->mouseChildren = false;
    }
    // Runs once: the handler drops its own handle, so putting the screen on the stage again does
    // not start the tracker a second time.
    addedToStage_ = addEventListener(events::ADDED_TO_STAGE, [this](const Event&) {
        addedToStage_.reset();
        Singleton::getInstance().initTracker(this);
    });
}

// Both listeners capture a plain pointer to this screen and must not outlive it.
void ChooseCharController::dispose() {
    buttons_.clear();
    addedToStage_.reset();
}

void ChooseCharController::choose(bool male) {
    Singleton::getInstance().isMan = male;
    resetSetting();
    startNewGame(male);
}

// Changes only the values in memory; the stored row is dealt with by the newGame query that
// follows. The new session's start time is taken here, at the tap, so a second tap takes it again.
void ChooseCharController::resetSetting() {
    Singleton& s = Singleton::getInstance();
    s.userPoints = 0;
    s.incorrAnsQuestions = 0;
    s.sessionIncorrAnsQuestions = 0;
    s.sessionCorrAnsQuestions = 0;
    s.corrAnsQuestions = 0;
    s.questionCount = 0;
    s.newSession = true;
    s.setNewSessionInitialTime();
}

void ChooseCharController::startNewGame(bool male) {
    Singleton& s = Singleton::getInstance();
    if (loading_) loading_->visible = true;
    const std::string sex = male ? "M" : "F";
    s.newPlayer = false;
    if (auto* tracker = engine().services().analytics)
        tracker->trackEvent(Constants::analyticsCategory(), "Novo Jogo", sex);
    // An external id of -1 means that there is none to look up. Otherwise playerId is replaced by
    // the matching local row's ID before newGame reads it below: if external id 57 belongs to the
    // row with ID 3, the new game is written for player 3. When no row matches, playerId stays as
    // it was.
    if (s.playerIdExt != -1) {
        LocalQueries::fetchPlayerInfo4(s.playerIdExt, [](const DbResult& r) {
            if (r && !r->empty())
                Singleton::getInstance().playerId = static_cast<int>(r->front().getInt("ID"));
        });
    }
    LocalQueries::newGame(s.playerId, sex, [this](const DbResult& r) { buildNewGame(r); });
}

void ChooseCharController::buildNewGame(const DbResult& result) {
    Singleton& s = Singleton::getInstance();
    if (result && !result->empty()) s.parsePlayer(result);
    // Set after parsePlayer(), so the new game starts at level 1, with no match id and no
    // questions counted, whatever the player's row held.
    s.currLvl = 1;
    s.matchId = -1;
    s.questionCount = 0;
    auto menu = InitialController::currentInstance();
    // Without the synchroniser no match is opened here, and the game goes on to the categories
    // with matchId still at -1.
    if (!menu) {
        TraceLog::write("Character choice: no synchroniser to open the match");
        dispatchEvent(Constants::SHOW_CATEGORY);
        return;
    }
    // A second tap while the match is set up starts it again: the synchroniser then
    // keeps only the newest completion, and the shell routes only once.
    const nlohmann::json empty = nlohmann::json::object();
    // Here the event waits for the completion instead of being raised at once as in the branch
    // above. The completion uses this screen, hence the whileLive wrapper.
    menu->setMatch(&empty, whileLive([this] { dispatchEvent(Constants::SHOW_CATEGORY); }));
}

} // namespace tribolan
