#include "game/QuestionController.h"

#include "core/Singleton.h"
#include "game/CaseArrival.h"
#include "game/ChannelTable.h"
#include "game/PlayerController.h"
#include "game/QueueController.h"
#include "platform/analytics/AnalyticsTracker.h"

namespace tribolan {

bool QuestionController::questionHasFocus = false;

QuestionController::QuestionController(const GameServices& services, LevelScreenPtr screen,
                                       int queueSlots, std::shared_ptr<Clip> character,
                                       bool isLastLvl)
    : services_(services), screen_(std::move(screen)), isLastLvl_(isLastLvl) {
    questionHasFocus = false;
    if (auto feedback = screen_->getChildByName("feedBackButton")) feedback->alpha = 0;
    arrival_ = std::make_unique<CaseArrival>(*services_.scheduler, *screen_, *this, isLastLvl_);
    arrival_->start();
    queueController_ =
        std::make_unique<QueueController>(services_.layouts, *screen_, *this, queueSlots);
    playerCtrl_ = std::make_unique<PlayerController>(*services_.scheduler, *screen_,
                                                     std::move(character), isLastLvl_);
}

QuestionController::~QuestionController() {
    dispose();
}

Singleton& QuestionController::state() const {
    return Singleton::getInstance();
}

bool QuestionController::caseScreenOpen() const {
    return false;
}

void QuestionController::onSensorClick(int channel) {
    // A case screen takes every tap over its area; a sensor never opens a second case.
    if (questionHasFocus || disposed_) return;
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
    showQuestion_ = playerCtrl_->addEventListener(Constants::SHOW_QUESTION,
                                                  [this](const Event&) { prepareQuestion(); });
    playerCtrl_->startAnim(channel);
}

void QuestionController::prepareQuestion() {
    showQuestion_.reset();
    showAcceptQuestion();
    if (!disposed_) unpauseTimers();
}

void QuestionController::showAcceptQuestion() {
    Singleton& s = state();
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
}

void QuestionController::hideQueueBts() {
    for (int c = 0; c < ChannelTable::count; ++c)
        queueController_->hideButton(c);
}

void QuestionController::endCallByQueue(int channel) {
    arrival_->endCallByQueue(channel);
    track("Selecionou Caso da Fila", channel);
}

void QuestionController::refreshBar() {}

void QuestionController::refreshScoreCases() {}

void QuestionController::track(const std::string& action, int channel) const {
    if (services_.analytics)
        services_.analytics->trackEvent(Constants::analyticsCategory(), action,
                                        ChannelTable::of(channel).label);
}

void QuestionController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    showQuestion_.reset();
    arrival_->dispose();
    for (int c = 0; c < ChannelTable::count; ++c)
        screen_->dispatchEvent(ChannelTable::of(c).stopSound);
    queueController_->hideStrip();
    queueController_->removeBtsQueue();
    removeAllSensors();
    questionHasFocus = false;
}

} // namespace tribolan
