/*
 * Runs one level from its creation to its disposal. build() puts the screen on the stage, picks
 * the intern, starts the question controller for that intern, then fills the displays and starts
 * the ranking and connectivity updates. After that, events drive it: the back button and a level
 * up are passed on with the level still standing, while game over and closing time go through
 * endLevel(), which disposes of the level first.
 */
#include "game/GameLvlController.h"

#include "core/CaseScoreDisplay.h"
#include "core/Constants.h"
#include "core/Engine.h"
#include "core/NamePlate.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "game/GameLvl3Screen.h"
#include "game/RankingBox.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

std::shared_ptr<GameLvlController> GameLvlController::create(Engine& engine, LevelScreenPtr screen,
                                                             const LevelSpec& spec) {
    if (!screen) {
        TraceLog::write("No level screen " + spec.screen);
        return nullptr;
    }
    // Creation takes two steps because shared_from_this(), which endLevel() uses, does not work
    // until a shared_ptr owns the object. The private constructor also rules out make_shared.
    std::shared_ptr<GameLvlController> controller(
        new GameLvlController(engine, std::move(screen), spec));
    controller->build();
    return controller;
}

GameLvlController::GameLvlController(Engine& engine, LevelScreenPtr screen, const LevelSpec& spec)
    : LevelController(engine), screen_(std::move(screen)), spec_(spec) {
    name = "GameLvlController";
    className = "GameLvlController";
}

LevelScreenPtr GameLvlController::screen() {
    return std::dynamic_pointer_cast<LevelScreen>(LevelController::lastLevelScreen());
}

void GameLvlController::build() {
    setLastLevelScreen(screen_);
    addChild(screen_);
    // The random source goes in before the cases start, since without one level 3 would draw its
    // first desk each time.
    if (auto* level3 = dynamic_cast<GameLvl3Screen*>(screen_.get()))
        level3->useRandom(engine().services().random);
    if (engine().services().scheduler && engine().services().random)
        screen_->startOfficeTime(*engine().services().scheduler, *engine().services().random);
    // This order matters: startCases() needs the character_ chosen here and starts nothing without
    // it.
    showCharacter();
    startCases();
    if (auto back = screen_->getChildByName("btBack"))
        buttons_ += back->addEventListener(
            events::CLICK, [this](const Event&) { changeView(spec_.previousEvent); });
    SoundSystem::setupOn(screen_, kSoundButtonsAt, spec_.music);
    fillDisplays();
    ranking_ = RankingUpdater::addRankingListener([this](int rank) { rankingListener(rank); });
    RankingUpdater::startRankingUpdater();
    startConnectivity();
    if (spec_.level == 1) hint_ = std::make_unique<KeyboardHint>(engine().services(), *screen_);
}

void GameLvlController::showCharacter() {
    const bool man = Singleton::getInstance().isMan;
    auto male = screen_->child<Clip>("playerM");
    auto female = screen_->child<Clip>("playerF");
    // Both interns stay on the screen and alpha alone tells them apart. character_ is null when
    // the chosen one is missing, even if the other exists.
    if (male) male->alpha = man ? 1 : 0;
    if (female) female->alpha = man ? 0 : 1;
    character_ = man ? male : female;
    if (!character_) TraceLog::write("Level screen " + spec_.screen + " has no intern to show");
}

void GameLvlController::startCases() {
    // With no intern the level stands without cases, which is why refreshProgressBar() and
    // dispose() test questionController_ for null.
    if (!character_) return;
    questionController_ = std::make_unique<QuestionController>(
        engine().services(), screen_, QUEUE_SLOTS, character_, spec_.lastLevel);
    outcomes_ += questionController_->addEventListener(
        Constants::LEVEL_UP_SCREEN, [this](const Event&) { changeView(spec_.nextEvent); });
    // The handler copies the loop's pointer, because a reference to the loop variable would dangle
    // by the time the event comes.
    for (const char* outcome : {Constants::GAME_OVER, Constants::CLOSING_TIME})
        outcomes_ += questionController_->addEventListener(
            outcome, [this, outcome](const Event&) { endLevel(outcome); });
}

void GameLvlController::fillDisplays() {
    const Singleton& state = Singleton::getInstance();
    if (auto cases =
            std::dynamic_pointer_cast<CaseScoreDisplay>(screen_->getChildByName("scoreCases")))
        cases->setScore(state.corrAnsQuestions, state.incorrAnsQuestions);
    if (auto plate = std::dynamic_pointer_cast<NamePlate>(screen_->getChildByName("playerName")))
        plate->setPlayerName(state.userName);
    // The poll tells only a position that changed: show the one already known at once.
    rankingListener(RankingUpdater::lastRankingPosition());
}

void GameLvlController::startConnectivity() {
    callLogged([&] { WebServiceTransport::updateConnectivityAnim(screen_->child<Clip>("sinal")); },
               "Sinal Error");
}

void GameLvlController::rankingListener(int rank) {
    if (rank <= 0) return;
    if (auto box = screen_->child<RankingBox>("rankingBox")) box->showPosition(rank);
}

void GameLvlController::changeView(const std::string& event) {
    if (disposed()) return;
    dispatchEvent(event);
}

void GameLvlController::refreshProgressBar() {
    if (questionController_) questionController_->refreshBar();
}

void GameLvlController::endLevel(const std::string& event) {
    // Keep this controller alive through its own disposal: the shell may drop it.
    auto self = shared_from_this();
    if (auto* sound = SoundSystem::current()) sound->stopAllTriggers();
    // The level is taken down before the event goes out, so the shell's handler runs with the
    // ranking updater stopped and the hint gone. The event string outlives the cleared outcome
    // subscriptions, since it belongs to the call in progress and not to the handler.
    dispose();
    dispatchEvent(event);
}

void GameLvlController::dispose() {
    // Subscriptions go first, so nothing the question controller raises while it is being disposed
    // of comes back here as an outcome.
    buttons_.clear();
    outcomes_.clear();
    // The move leaves questionController_ null, so a second dispose() skips this block and keeps
    // what retired_ holds.
    if (questionController_) {
        questionController_->dispose();
        // Let go of with this controller: the outcome being handled may be its own dispatch.
        retired_ = std::move(questionController_);
    }
    ranking_.reset();
    RankingUpdater::stopRankingUpdater();
    hint_.reset();
}

} // namespace tribolan
