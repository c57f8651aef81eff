/*
 * Turns the points of an answer into a new total, a stored answer and, at the threshold, an offer
 * to level up. increasePoint changes the shared Singleton first and passes its values to the
 * query, whose callback then redraws the panel and the bar and decides on the offer. The popup and
 * the case screens share QuestionController::questionHasFocus: the popup waits while it is set,
 * sets it on opening and clears it on closing.
 */
#include "game/PointController.h"

#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/Singleton.h"
#include "game/QuestionController.h"
#include "game/ScoreRules.h"
#include "sync/LocalQueries.h"

namespace tribolan {
namespace {
/// The value every stored answer writes into CURR_LVL_POINTS (nothing reads it back).
constexpr int kStoredLevelPoints = 42;
} // namespace

template <class T>
std::shared_ptr<T> PointController::placed(const char* name, const char* className, float x,
                                           float y) {
    // A piece already on the screen keeps its own position; x and y apply only to one made here.
    // The new piece has no parent yet, so the caller has to add it.
    if (auto existing = std::dynamic_pointer_cast<T>(screen_.findDescendant(name))) return existing;
    auto made = layouts_ ? layouts_->createAs<T>(className) : nullptr;
    if (!made) return nullptr;
    made->name = name;
    made->x = x;
    made->y = y;
    return made;
}

PointController::PointController(const LayoutLibrary* layouts, LevelScreen& screen, bool isLastLvl)
    : layouts_(layouts), screen_(screen), isLastLvl_(isLastLvl) {
    Singleton& s = Singleton::getInstance();
    scorePanel_ = placed<ScorePanel>("scorePanel", "ScorePanel", kScorePanelX, kScorePanelY);
    if (scorePanel_) {
        scorePanel_->setScore(s.userPoints);
        if (!scorePanel_->parent()) screen_.addChild(scorePanel_);
    }
    // Level 0 becomes 1 before the bar and its button are worked out from the level.
    if (s.currLvl == 0) s.currLvl = 1;
    progresslvlUp_ =
        placed<ProgressBar>("progressBar", "ProgressBar", kProgressBarX, kProgressBarY);
    if (progresslvlUp_) {
        refreshBar();
        if (isLastLvl_)
            progresslvlUp_->removeFromParent();
        else if (!progresslvlUp_->parent())
            screen_.addChild(progresslvlUp_);
    }
    // Only the button is set here. shownPopupNotification_ stays false, so the first stored answer
    // that leaves the level within reach still brings the popup.
    setBarButton(ScoreRules::canLvlUp(s.userPoints, s.minLvlCosts, s.currLvl, isLastLvl_));
}

PointController::~PointController() {
    dispose();
}

void PointController::increasePoint(int points, bool fromStep) {
    Singleton& s = Singleton::getInstance();
    s.userPoints += points;
    if (scorePanel_) scorePanel_->scoreAnimationControl(points);
    if (points == 0) return; // a 0-point setting: nothing stored, nothing counted
    // Points of -30 on a total of 100 mark the step 0 and store 70 as a wrong answer with the
    // wrong-answer count. rootCorrect is only ever set here, so a later wrong answer does not take
    // it back.
    if (fromStep) LocalQueries::setAnsweredStep(s.questionStepId, points > 0 ? 1 : 0);
    const bool right = points > 0;
    if (right) s.rootCorrect = true;
    LocalQueries::answerQuestion(s.questionId, s.playerId, right, s.userPoints, kStoredLevelPoints,
                                 right ? s.corrAnsQuestions : s.incorrAnsQuestions, s.questionCount,
                                 [this](const DbResult& result) { setPointsCallback(result); });
}

void PointController::setPointsCallback(const DbResult&) {
    Singleton& s = Singleton::getInstance();
    if (scorePanel_) scorePanel_->setScore(s.userPoints);
    refreshBar();
    if (ScoreRules::canLvlUp(s.userPoints, s.minLvlCosts, s.currLvl, isLastLvl_)) {
        // The event goes out and the flag is set even when the popup has to wait for a case
        // screen, so further answers meanwhile do not announce it again.
        if (!shownPopupNotification_) {
            dispatchEvent(Constants::SHOW_POPUP_LEVEL_UP_SCREEN);
            showPopUpLvlUp();
        }
        shownPopupNotification_ = true;
        setBarButton(true);
    } else {
        shownPopupNotification_ = false;
        setBarButton(false);
    }
}

void PointController::setBarButton(bool on) {
    if (!progresslvlUp_) return;
    progresslvlUp_->buttonMode = on;
    if (!on) {
        barTap_.reset();
        return;
    }
    // Called with true after each answer above the threshold; a live subscription is kept as it
    // is.
    if (!barTap_.active())
        barTap_ = progresslvlUp_->addEventListener(events::CLICK,
                                                   [this](const Event&) { showPopUpLvlUp(); });
}

bool PointController::barIsButton() const {
    return barTap_.active();
}

void PointController::showPopUpLvlUp() {
    if (popupOpen()) return;
    if (QuestionController::questionHasFocus) {
        // The listener calls this method again. If the focus is still taken by then, the
        // subscription is still active and simply goes on waiting.
        if (!waitForScreen_.active())
            waitForScreen_ = screen_.addEventListener(Constants::END_QUESTION_SCREEN,
                                                      [this](const Event&) { showPopUpLvlUp(); });
        return;
    }
    waitForScreen_.reset();
    lvlUpScreen_ =
        layouts_ ? layouts_->createAs<PopUpLevelUpScreen>("PopUpLevelUpScreen") : nullptr;
    // Without a layout the method leaves before taking the focus, which no popup would be there to
    // give back.
    if (!lvlUpScreen_) return;
    lvlUpScreen_->x = QuestionController::QUESTION_BOX_X;
    lvlUpScreen_->y = QuestionController::QUESTION_BOX_Y;
    lvlUpScreen_->setCost(Singleton::getInstance().nextLvlCost);
    popupButtons_.clear();
    if (auto accept = lvlUpScreen_->btAccept())
        popupButtons_ += accept->addEventListener(DynamicButton::ACTIVATED,
                                                  [this](const Event&) { upNivel(true); });
    if (auto reject = lvlUpScreen_->btReject())
        popupButtons_ += reject->addEventListener(DynamicButton::ACTIVATED,
                                                  [this](const Event&) { upNivel(false); });
    QuestionController::questionHasFocus = true;
    screen_.addChild(lvlUpScreen_);
    // Enter takes the level up; the back key leaves it for later.
    lvlUpKeys_ = std::make_unique<DialogKeys>(
        screen_.stage(),
        std::vector<DisplayObjectPtr>{lvlUpScreen_->btAccept(), lvlUpScreen_->btReject()}, 0, 1);
}

void PointController::upNivel(bool accepted) {
    auto popup = lvlUpScreen_; // stays alive while its button's event is dispatched
    // The total changes before LEVEL_UP_SCREEN goes out, so its listeners read the new points.
    // Either answer closes the popup.
    if (accepted) {
        Singleton& s = Singleton::getInstance();
        s.userPoints += static_cast<int>(s.nextLvlCost);
        dispatchEvent(Constants::LEVEL_UP_SCREEN);
    }
    disposePopup();
}

void PointController::disposePopup() {
    if (lvlUpScreen_) lvlUpScreen_->removeFromParent();
    // The focus is given back only if there was a popup; otherwise it may belong to a case screen.
    if (lvlUpScreen_) QuestionController::questionHasFocus = false;
    popupButtons_.clear();
    lvlUpKeys_.reset();
    waitForScreen_.reset();
    lvlUpScreen_.reset();
}

void PointController::disposeLvlUpScreenIfIsOnScreen() {
    // The whole popup goes, focus included: the bar still offers it again.
    if (popupOpen()) disposePopup();
}

void PointController::refreshBar() {
    if (!progresslvlUp_) return;
    const Singleton& s = Singleton::getInstance();
    progresslvlUp_->refreshProgressBar(s.userPoints,
                                       ScoreRules::threshold(s.minLvlCosts, s.currLvl));
}

// Drops the event subscriptions only: the panel, the bar and an open popup stay on the screen.
void PointController::dispose() {
    barTap_.reset();
    popupButtons_.clear();
    waitForScreen_.reset();
}

} // namespace tribolan
