/*
 * Carries a call from a tap to an open case and leaves the detailed work to the parts it builds. A
 * tap pauses the channels and starts the intern's reaction; the event at its end leads to the
 * check of the daily limit, the draw of a case and the loading of its data, which opens the
 * report. The parts reach one another through this object, so it must outlive them, and the order
 * of building and closing matters. Outcomes are raised as events, and a listener may dispose the
 * level in the middle of a call.
 */
#include "game/QuestionController.h"

#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "game/AcceptQuestion.h"
#include "game/CaseArrival.h"
#include "game/CaseKeys.h"
#include "game/ChannelTable.h"
#include "game/LibraryController.h"
#include "game/NumCases.h"
#include "game/PlayerController.h"
#include "game/PointController.h"
#include "game/QuestionChain.h"
#include "game/QuestionSelection.h"
#include "game/QueueController.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/layout/LayoutLibrary.h"

namespace tribolan {

bool QuestionController::questionHasFocus = false;

QuestionController::QuestionController(const GameServices& services, LevelScreenPtr screen,
                                       int queueSlots, std::shared_ptr<Clip> character,
                                       bool isLastLvl)
    : services_(services), screen_(std::move(screen)), isLastLvl_(isLastLvl) {
    // The flag is static and outlives a level; a value left over from an earlier one would make
    // the sensors ignore taps.
    questionHasFocus = false;
    placeFeedbackButton();
    arrival_ = std::make_unique<CaseArrival>(*services_.scheduler, *screen_, *this, isLastLvl_);
    // The parts built below do not exist yet, so starting the timers must not call back into them
    // at once.
    arrival_->start();
    queueController_ = std::make_unique<QueueController>(*this, queueSlots);
    pointControl_ = std::make_unique<PointController>(services_.layouts, *screen_, isLastLvl_);
    points_ += pointControl_->addEventListener(Constants::SHOW_POPUP_LEVEL_UP_SCREEN,
                                               [this](const Event&) { prepareToPopUp(); });
    points_ += pointControl_->addEventListener(Constants::LEVEL_UP_SCREEN,
                                               [this](const Event&) { onLvlUp(); });
    selection_ = std::make_unique<QuestionSelection>(*this);
    selection_->loadPools(isLastLvl_);
    playerCtrl_ = std::make_unique<PlayerController>(*services_.scheduler, *screen_,
                                                     std::move(character), isLastLvl_);
    accept_ = std::make_unique<AcceptQuestion>(*this);
    chain_ = std::make_unique<QuestionChain>(*this);
    libraryController_ = std::make_unique<LibraryController>(services_, *screen_);
    keys_ = std::make_unique<CaseKeys>(services_.stage, *this);
}

QuestionController::~QuestionController() {
    dispose();
}

void QuestionController::placeFeedbackButton() {
    auto feedback = screen_->getChildByName("feedBackButton");
    if (!feedback && services_.layouts) {
        // A level screen drawn without one gets the game's own, above the back button.
        feedback = services_.layouts->create("FeedBackButton");
        if (feedback) {
            // QuestionChain looks the button up by this name; without it no feedback could be
            // offered.
            feedback->name = "feedBackButton";
            feedback->x = kFeedbackButtonX;
            feedback->y = kFeedbackButtonY;
            screen_->addChild(feedback);
        }
    }
    if (feedback) feedback->alpha = 0;
}

Singleton& QuestionController::state() const {
    return Singleton::getInstance();
}

bool QuestionController::caseScreenOpen() const {
    return accept_->screen() || chain_->screen();
}

void QuestionController::onSensorClick(int channel) {
    // A case screen takes every tap over its area; a sensor never opens a second case.
    if (questionHasFocus || disposed_) return;
    chain_->hideFeedbackButton();
    // Remembered until the draw in showAcceptQuestion, which happens only after the intern's
    // reaction has ended.
    isManagerQuestion = channel == Constants::DOOR;
    track("Recebeu Caso", channel);
    questionSource = channel;
    callAnimationCtrl(channel);
    stopClockAnim(channel);
    screen_->dispatchEvent(Constants::STOP_ALL_SOUND);
}

void QuestionController::callAnimationCtrl(int channel) {
    removeAllSensors();
    pauseTimers();
    // Registered before the animation starts, so that an end event raised at once is not missed.
    showQuestion_ = playerCtrl_->addEventListener(Constants::SHOW_QUESTION,
                                                  [this](const Event&) { prepareQuestion(); });
    playerCtrl_->startAnim(channel);
}

void QuestionController::prepareQuestion() {
    showQuestion_.reset();
    showAcceptQuestion();
    // An outcome event may have led the owner to dispose the level, and its timers must then stay
    // stopped. Otherwise they resume behind the open case, with questionSource naming the channel
    // it came from.
    if (!disposed_) unpauseTimers();
}

void QuestionController::showAcceptQuestion() {
    Singleton& s = state();
    // With a maximum of 10, a count of 9 still opens the tenth case and a count of 10 ends the
    // day.
    if (s.questionCount >= s.maximumQuestionsPerDay) {
        dispatchEvent(Constants::CLOSING_TIME);
        return;
    }
    ++s.questionCount;
    queueController_->restartQueue();
    if (s.availableQuestionIds.empty()) {
        dispatchEvent(Constants::GAME_OVER);
        return;
    }
    // Armed before loading, because the report has to open while loadRoot runs: the check right
    // after it expects the screen. The handle is released on each way out, so a later load cannot
    // trigger this listener.
    rootReady_ = addEventListener(Constants::QUESTION_ROOT_READY, [this](const Event&) {
        rootReady_.reset();
        accept_->onQuestionReady();
    });
    const std::optional<int> id = selection_->chooseCase(isManagerQuestion);
    // The door flag serves a single draw; left set, it would send the next queued case to the door
    // pool too.
    isManagerQuestion = false;
    if (!id) {
        // Neither pool has a case for any channel: nothing is left to play.
        rootReady_.reset();
        dispatchEvent(Constants::GAME_OVER);
        return;
    }
    // Loaded data alone is not enough, since the screen may still fail to build; both must hold
    // for the case to count as opened.
    const bool opened = selection_->loadRoot(*id) && caseScreenOpen();
    rootReady_.reset();
    if (!opened) {
        // No case to show after all: the office goes back to play on every channel.
        questionSource = -1;
        playerCtrl_->reset();
    }
    screen_->dispatchEvent(Constants::STOP_ALL_SOUND);
}

void QuestionController::stopClockAnim(int channel) {
    arrival_->stopClockAnim(channel);
}

void QuestionController::pauseTimers() {
    arrival_->pauseTimers();
}

void QuestionController::unpauseTimers() {
    arrival_->unpauseTimers(questionSource);
}

void QuestionController::finishTimers() {
    arrival_->finishTimers();
}

void QuestionController::removeAllSensors() {
    arrival_->removeAllSensors();
    if (SoundSystem* sound = SoundSystem::current()) sound->stopAllTriggers();
}

void QuestionController::hideQueueBts() {
    for (int c = 0; c < ChannelTable::count; ++c)
        queueController_->hideButton(c);
}

void QuestionController::endCallByQueue(int channel) {
    arrival_->endCallByQueue(channel);
    track("Selecionou Caso da Fila", channel);
}

void QuestionController::refreshBar() {
    pointControl_->refreshBar();
}

// The sign decides, not the size: 50 adds one won case and -100 one lost case, each to two
// counters, while 0 changes neither.
void QuestionController::updateScore(int points) {
    Singleton& s = state();
    if (points > 0) {
        ++s.corrAnsQuestions;
        ++s.sessionCorrAnsQuestions;
    } else if (points < 0) {
        ++s.incorrAnsQuestions;
        ++s.sessionIncorrAnsQuestions;
    }
    refreshScoreCases();
}

void QuestionController::refreshScoreCases() {
    if (auto cases = std::dynamic_pointer_cast<NumCases>(screen_->findDescendant("scoreCases")))
        cases->setScore(state().corrAnsQuestions, state().incorrAnsQuestions);
}

// Sensors are cleared from under the level-up offer, but the channel timers keep running behind
// it.
void QuestionController::prepareToPopUp() {
    removeAllSensors();
    unpauseTimers();
}

void QuestionController::onLvlUp() {
    dispatchEvent(Constants::LEVEL_UP_SCREEN);
}

DisplayObjectPtr QuestionController::answerButton(bool right) const {
    // An open step takes precedence; the decision buttons are consulted only when there is none.
    if (chain_->screen()) return chain_->answerTarget(chain_->answerLine(right));
    return accept_->decisionButton(right);
}

void QuestionController::track(const std::string& action, int channel) const {
    if (services_.analytics)
        services_.analytics->trackEvent(Constants::analyticsCategory(), action,
                                        ChannelTable::of(channel).label);
}

void QuestionController::dispose() {
    if (disposed_) return;
    // Set before anything is closed, so a nested call returns at once and code resuming after an
    // event can see that the level is over.
    disposed_ = true;
    keys_->dispose();
    showQuestion_.reset();
    rootReady_.reset();
    points_.clear();
    pointControl_->dispose();
    accept_->dispose();
    chain_->dispose();
    libraryController_->dispose();
    arrival_->dispose();
    // Sent while the level screen is still held, so its listeners can silence each channel's
    // trigger sound.
    for (int c = 0; c < ChannelTable::count; ++c)
        screen_->dispatchEvent(ChannelTable::of(c).stopSound);
    queueController_->dispose();
    removeAllSensors();
    questionHasFocus = false;
}

} // namespace tribolan
