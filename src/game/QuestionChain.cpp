/*
 * Runs the steps of a case: loading a step raises an event that builds its screen, a press and its
 * release become an answer, and the answer either loads the next step or ends the chain. The
 * listener handles act as the state, because what the player can do at a given moment depends on
 * which of them are held. Texts, answers and points come from the shared session object, which the
 * owner's selection part is asked to load. Closing a step also resets the owner's per-case state,
 * so the order of closing, loading and scoring matters.
 */
#include "game/QuestionChain.h"

#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/Singleton.h"
#include "game/AcceptQuestion.h"
#include "game/CasePicture.h"
#include "game/LibraryController.h"
#include "game/PlayerController.h"
#include "game/PointController.h"
#include "game/QuestionAcptWrap.h"
#include "game/QuestionController.h"
#include "game/QuestionSelection.h"
#include "game/QuestionWrap.h"
#include "game/QueueController.h"
#include "game/ScoreRules.h"

namespace tribolan {
namespace {

// Trims spaces only, not tabs or line breaks. For " a b " the first kept index is 1 and the last
// is 3, so 3 characters remain; text made of spaces alone becomes empty.
std::string stripSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

QuestionChain::QuestionChain(QuestionController& owner) : owner_(owner) {}

QuestionChain::~QuestionChain() {
    // Still reaches the level screen through the owner. This works during the owner's destruction
    // because it declares screen_ before chain_, so the screen pointer is destroyed later.
    dispose();
}

bool QuestionChain::openFirstStep() {
    owner_.accept().disposeAcceptQ(false);
    return loadStep(owner_.state().nextStepQIds);
}

bool QuestionChain::loadStep(double id) {
    // The listener lives for this one load, so the ready event has to be raised while the call
    // below runs. The reset after it covers a load that raised nothing.
    stepReady_ = owner_.addEventListener(Constants::QUESTION_STEP_READY,
                                         [this](const Event&) { showQuestion(); });
    const bool loaded = owner_.selection().loadStep(static_cast<int>(id));
    stepReady_.reset();
    return loaded;
}

void QuestionChain::showQuestion() {
    stepReady_.reset();
    setupQuestion();
}

void QuestionChain::setupQuestion() {
    const LayoutLibrary* layouts = owner_.services().layouts;
    question_ = layouts ? layouts->createAs<QuestionScreen>("QuestionScreen") : nullptr;
    if (!question_) return;
    // While this is set, a tap on a channel's sensor is ignored, so no second case can open over
    // the step.
    QuestionController::questionHasFocus = true;
    buildQuestion();
    // Both buttons run the same toggle; canReviewQ_, not the button pressed, decides which way it
    // goes.
    if (auto back = question_->btBack()) {
        back->alpha = 0;
        reviewButtons_ +=
            back->addEventListener(events::CLICK, [this](const Event&) { reviewAcptQ(); });
    }
    if (auto review = question_->btReview())
        reviewButtons_ +=
            review->addEventListener(events::CLICK, [this](const Event&) { reviewAcptQ(); });
    question_->x = QuestionController::QUESTION_BOX_X;
    question_->y = QuestionController::QUESTION_BOX_Y;
    owner_.screen().addChild(question_);
    owner_.libraryController().moveLibraryToFront();
    owner_.queueController().buildBtsAddQueue();
}

// Runs for a new step and again on the return from the report, so it rebuilds the whole content
// from the session and turns canReviewQ_ back on.
void QuestionChain::buildQuestion() {
    Singleton& s = owner_.state();
    setLevelBackDimmed(true);
    canReviewQ_ = true;
    const LayoutLibrary* layouts = owner_.services().layouts;
    content_ = layouts ? layouts->createAs<QuestionWrap>("QuestionWrap") : nullptr;
    if (!content_ || !question_->pane()) return;
    if (auto q = content_->question()) q->setText(s.ask);
    if (auto p = content_->questionProposition()) p->setText(s.proposition);
    for (int line = 1; line <= QuestionWrap::kAnswerLines; ++line)
        if (auto box = content_->answerLine(line)) box->setText("");
    // Trimmed in the session itself: endChain later compares these strings with trimmed copies,
    // and an answer of spaces alone must count as empty so that its line gets no listeners.
    for (size_t i = 0; i < s.answers.size(); ++i)
        s.answers[i] = stripSpaces(s.answers[i]);
    for (int line = 1; line <= QuestionWrap::kAnswerLines; ++line) {
        auto box = content_->answerLine(line);
        if (!box) continue;
        const bool present = line <= static_cast<int>(s.answers.size());
        box->setText(present ? s.answers[line - 1] : "");
        box->setEnabled(present);
        box->visible = present; // an unused line takes no room in the pane
    }
    // Has to follow the filling of the lines, because boxes without text are skipped there.
    replaceQuestionListeners();
    const float width = content_->question() ? content_->question()->boxWidth() : 0;
    content_->setPicture(CasePicture::fromBase64(s.stepImgString, width, "Passo do caso"));
    content_->init();
    question_->pane()->setContent(content_);
    question_->pane()->refresh();
}

// Arms the answer lines afresh. Clearing first keeps a repeated call from doubling the listeners,
// and while the report is shown nothing is armed.
void QuestionChain::replaceQuestionListeners() {
    presses_.clear();
    if (!content_ || !canReviewQ_) return;
    for (int line = 1; line <= QuestionWrap::kAnswerLines; ++line) {
        auto box = content_->answerLine(line);
        if (!box || box->text().empty()) continue;
        for (const auto& part : {box->whiteBox(), box->radioBt()}) {
            if (!part) continue;
            // A plain pointer is captured because a shared one, held by the element's own
            // listener, could keep the element alive.
            DisplayObject* element = part.get();
            presses_ +=
                part->addEventListener(events::MOUSE_DOWN, [this, line, element](const Event& e) {
                    prepareForClick(line, *element, e);
                });
        }
    }
}

bool QuestionChain::answerByKey(int line) {
    // Only while a tap could answer: the step shown (not the report), no press under way.
    if (!question_ || !content_ || !canReviewQ_ || presses_.size() == 0) return false;
    auto box = content_->answerLine(line);
    if (!box || box->text().empty()) return false;
    answer(line);
    return true;
}

void QuestionChain::removeQuestionListeners() {
    presses_.clear();
}

// Follows one press at a time. The press listeners go, a release on the same part is judged as a
// possible answer, and a release that reaches the level screen arms the lines again.
void QuestionChain::prepareForClick(int line, DisplayObject& element, const Event& press) {
    mousePosX_ = press.stageX;
    mousePosY_ = press.stageY;
    removeQuestionListeners();
    release_ = element.addEventListener(events::MOUSE_UP,
                                        [this, line](const Event& up) { verifyAnswer(line, up); });
    anyRelease_ = owner_.screen().addEventListener(
        events::MOUSE_UP, [this](const Event&) { replaceQuestionListeners(); });
}

void QuestionChain::verifyAnswer(int line, const Event& release) {
    release_.reset();
    // A release too far from the press was a scroll: nothing is answered, and the listener on the
    // level screen is left to restore the presses.
    if (ScoreRules::isAnswerTap(mousePosX_, mousePosY_, release.stageX, release.stageY))
        answer(line);
}

// Common end of a tap and a key press. Both kinds of listener go first, so one step cannot be
// answered twice.
void QuestionChain::answer(int line) {
    Singleton& s = owner_.state();
    removeQuestionListeners();
    anyRelease_.reset();
    const bool right = s.rightAnswer == line - 1;
    const int points = static_cast<int>(right ? s.questionPoint : s.questionWrongPoint);
    if (right) owner_.selection().confirmNextStep();
    owner_.pointControl().increasePoint(points, true);
    // Adding points can raise the level-up event, and a listener may dispose the whole level
    // before the call returns; the step screen is then already gone.
    if (owner_.disposed()) return;
    if (right && QuestionSelection::hasNextStep(s.nextStepQIds)) {
        // The old step must close before the next one loads, since loading assigns the new screen
        // to question_ and a later dispose would remove that one. If the load fails, the case ends
        // here and is counted by the sign of this step's points.
        disposeQuestion();
        if (!loadStep(s.nextStepQIds)) owner_.updateScore(points);
        return;
    }
    endChain(line, points, right);
}

void QuestionChain::endChain(int line, int points, bool right) {
    Singleton& s = owner_.state();
    if (!right) {
        // The feedback of the wrong answer chosen: its place among the stored answers.
        const std::string shown =
            line <= static_cast<int>(s.answers.size()) ? s.answers[line - 1] : "";
        // The lines are shuffled, so the feedback is found by the answer's text, not by its line.
        // Entry 0 of the copy is skipped and the feedback list starts one place earlier: a match
        // at j = 2 takes feedback 1. With equal texts the first match wins, and without a match
        // the stored feedback stays as it was.
        for (size_t j = 1; j < s.answersCopy.size(); ++j)
            if (stripSpaces(s.answersCopy[j]) == shown &&
                j - 1 < s.stepWrongAnsFeedBackArray.size()) {
                s.stepWrongAnsFeedBack = s.stepWrongAnsFeedBackArray[j - 1];
                break;
            }
    }
    owner_.updateScore(points);
    if (!right && ScoreRules::hasFeedback(s.stepWrongAnsFeedBack))
        showFeedBackButton(s.stepWrongAnsFeedBack);
    disposeQuestion();
}

void QuestionChain::disposeQuestion() {
    auto keep = question_; // the screen outlives the dispatch of its own answer
    anyRelease_.reset();
    release_.reset();
    setLevelBackDimmed(false);
    QuestionController::questionHasFocus = false;
    // Cleared before the timers resume, because unpauseTimers hands this value to the arrival part
    // and -1 means that no channel has a case open.
    owner_.questionSource = -1;
    owner_.unpauseTimers();
    reviewButtons_.clear();
    removeQuestionListeners();
    owner_.playerCtrl().reset();
    owner_.queueController().removeBtsQueue();
    if (question_) question_->removeFromParent();
    question_.reset();
    content_.reset();
    owner_.libraryController().disposeLibrary();
    owner_.screen().dispatchEvent(Constants::END_QUESTION_SCREEN);
}

void QuestionChain::reviewAcptQ() {
    if (!question_) return;
    auto review = question_->btReview();
    auto back = question_->btBack();
    if (canReviewQ_) {
        if (back) back->alpha = 1;
        if (review) {
            review->alpha = 0;
            // The two buttons take turns in one place: this one is moved aside here, and on the
            // way back it takes its x from the back button.
            review->x = 1000;
        }
        // Together with canReviewQ_ turning false, this blocks answers while the report is shown:
        // keys are refused, and a late release cannot arm the lines again.
        removeQuestionListeners();
        const Singleton& s = owner_.state();
        AcceptQuestion::buildAcptConteiner(owner_.services().layouts, question_->pane(),
                                           s.askInAcceptQ, s.rootImgString);
        canReviewQ_ = false;
        return;
    }
    if (back) back->alpha = 0;
    if (review) {
        review->alpha = 1;
        review->x = back ? back->x : review->x;
    }
    buildQuestion();
}

void QuestionChain::setLevelBackDimmed(bool dimmed) {
    auto back = owner_.screen().getChildByName("btBack");
    if (!back) return;
    // Dims the button only when it is fully shown, and the flag records that it was done here. A
    // button hidden or dimmed elsewhere is therefore not switched on when the step closes. A
    // second call on return from the report changes nothing.
    if (dimmed && back->alpha >= 1 && back->visible) {
        back->alpha = 0.5f;
        back->mouseEnabled = false;
        levelBackDimmed_ = true;
    } else if (!dimmed && levelBackDimmed_) {
        back->alpha = 1;
        back->mouseEnabled = true;
        levelBackDimmed_ = false;
    }
}

void QuestionChain::showFeedBackButton(const std::string& text) {
    auto button = owner_.screen().findDescendant("feedBackButton");
    if (!button) return;
    // The tap may come seconds later, so the text is kept apart from the session field, which a
    // later wrong answer can overwrite.
    feedbackText_ = text;
    button->alpha = 1;
    feedbackTap_ =
        button->addEventListener(events::CLICK, [this](const Event&) { onFeedBackBtnClick(); });
    // Drops the handles of timers that have already run, so the list does not grow with each
    // feedback.
    std::erase_if(feedbackTimers_, [](const ScheduleHandle& h) { return !h.pending(); });
    feedbackTimers_.push_back(
        owner_.services().scheduler->delay(kFeedbackButtonMs, [this] { hideFeedbackButton(); }));
}

void QuestionChain::hideFeedbackButton() {
    if (auto button = owner_.screen().findDescendant("feedBackButton")) button->alpha = 0;
    // feedbackButtonShown() reads this handle, so it has to go together with the button's
    // visibility.
    feedbackTap_.reset();
}

void QuestionChain::onFeedBackBtnClick() {
    owner_.pointControl().disposeLvlUpScreenIfIsOnScreen();
    owner_.pauseTimers();
    hideFeedbackButton();
    owner_.removeAllSensors();
    owner_.screen().dispatchEvent(Constants::STOP_ALL_SOUND);
    const LayoutLibrary* layouts = owner_.services().layouts;
    feedback_ = layouts ? layouts->createAs<FeedBackTextScreen>("FeedBackTextScreen") : nullptr;
    if (!feedback_) {
        // Undoes the pause made above; without it the channels would stay stopped with no text on
        // screen to close.
        owner_.unpauseTimers();
        return;
    }
    if (auto ok = feedback_->btOk()) {
        ok->setLabel("Ok");
        feedbackOk_ = ok->addEventListener(DynamicButton::ACTIVATED,
                                           [this](const Event&) { onFeedBackClose(); });
        // Enter, Space and the back key all close the text.
        feedbackKeys_ = std::make_unique<DialogKeys>(owner_.screen().stage(),
                                                     std::vector<DisplayObjectPtr>{ok}, 0, 0);
    }
    AcceptQuestion::buildAcptConteiner(layouts, feedback_->pane(), feedbackText_, "");
    feedback_->x = QuestionController::QUESTION_BOX_X;
    feedback_->y = QuestionController::QUESTION_BOX_Y;
    owner_.screen().addChild(feedback_);
}

void QuestionChain::onFeedBackClose() {
    auto keep = feedback_;
    Singleton& s = owner_.state();
    // Emptied once read, because endChain leaves the step's field untouched when no answer matches
    // and would offer the old text again.
    s.rootWrongAnswerFeedback.clear();
    s.stepWrongAnsFeedBack.clear();
    feedbackOk_.reset();
    feedbackKeys_.reset();
    if (feedback_) feedback_->removeFromParent();
    feedback_.reset();
    owner_.unpauseTimers();
}

// Gives 0 while the report is shown, as no line can be pressed then. With rightAnswer 0 and three
// filled answers, the right line is 1 and the wrong one is 2, the first other line that has text.
int QuestionChain::answerLine(bool right) const {
    if (!question_ || !canReviewQ_) return 0;
    const Singleton& s = owner_.state();
    const int count = static_cast<int>(s.answers.size());
    if (right) return s.rightAnswer >= 0 && s.rightAnswer < count ? s.rightAnswer + 1 : 0;
    for (int line = 1; line <= count; ++line)
        if (line - 1 != s.rightAnswer && !s.answers[line - 1].empty()) return line;
    return 0;
}

DisplayObjectPtr QuestionChain::answerTarget(int line) const {
    if (!content_) return nullptr;
    auto box = content_->answerLine(line);
    return box ? box->whiteBox() : nullptr;
}

// Unlike disposeQuestion, this restarts no timers and raises no end event, because the level
// itself is closing. Repeated calls find empty handles and pointers and do no harm.
void QuestionChain::dispose() {
    stepReady_.reset();
    presses_.clear();
    release_.reset();
    anyRelease_.reset();
    reviewButtons_.clear();
    // The office may stay on show (behind the closing-time screen): its timers go with the
    // level, so take the feedback button away now.
    hideFeedbackButton();
    feedbackTimers_.clear();
    feedbackOk_.reset();
    feedbackKeys_.reset();
    if (question_) question_->removeFromParent();
    if (feedback_) feedback_->removeFromParent();
    question_.reset();
    feedback_.reset();
    content_.reset();
}

} // namespace tribolan
