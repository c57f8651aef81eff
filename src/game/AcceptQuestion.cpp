/*
 * Runs the opening screen of a case, where the player accepts, rejects or skips it.
 * onQuestionReady() makes the screen, fills it and shows it; a button then leads to
 * verifyAcceptAnswer(), which scores the decision, or to skipQuestion(), which puts the case off.
 * Texts, right answer and point values come from the session state behind owner_. The static
 * questionHasFocus is raised on opening and lowered by a full disposeAcceptQ().
 */
#include "game/AcceptQuestion.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "game/CaseKeys.h"
#include "game/CasePicture.h"
#include "game/LibraryController.h"
#include "game/KeyCap.h"
#include "game/PlayerController.h"
#include "game/PointController.h"
#include "game/QuestionAcptWrap.h"
#include "game/QuestionChain.h"
#include "game/QuestionController.h"
#include "game/QuestionSelection.h"
#include "game/QuestionWrap.h"
#include "game/QueueController.h"
#include "game/ScoreRules.h"

namespace tribolan {

AcceptQuestion::AcceptQuestion(QuestionController& owner) : owner_(owner) {}

AcceptQuestion::~AcceptQuestion() {
    dispose();
}

void AcceptQuestion::onQuestionReady() {
    QuestionController::questionHasFocus = true;
    owner_.removeAllSensors();
    const LayoutLibrary* layouts = owner_.services().layouts;
    acpQuestion_ =
        layouts ? layouts->createAs<AcceptQuestionScreen>("AcceptQuestionScreen") : nullptr;
    if (!acpQuestion_) {
        // No screen will come up, so no closing would lower the flag again; it has to be done
        // here.
        QuestionController::questionHasFocus = false;
        return;
    }
    ratingControl_ = std::make_unique<RatingController>(*acpQuestion_, owner_.state().questionId);
    buildAcceptQ();
    acpQuestion_->x = QuestionController::QUESTION_BOX_X;
    acpQuestion_->y = QuestionController::QUESTION_BOX_Y;
    owner_.screen().addChild(acpQuestion_);
    if (owner_.state().hasLibrary()) owner_.libraryController().showLibraryButton();
    owner_.queueController().buildBtsAddQueue();
}

void AcceptQuestion::buildAcceptQ() {
    Singleton& s = owner_.state();
    s.rootCorrect = false;
    buildAcptConteiner(owner_.services().layouts, acpQuestion_->pane(), s.askInAcceptQ,
                       s.rootImgString);
    if (auto title = acpQuestion_->title()) title->setText(s.titleAcceptQ);
    // The buttons are looked up in the layout and may be missing, so each is tested before use.
    if (auto reject = acpQuestion_->btReject()) {
        reject->setLabel(s.noBtText);
        decisions_ += reject->addEventListener(DynamicButton::ACTIVATED,
                                               [this](const Event&) { verifyAcceptAnswer(false); });
    }
    if (auto accept = acpQuestion_->btAccept()) {
        accept->setLabel(s.yesBtText);
        decisions_ += accept->addEventListener(DynamicButton::ACTIVATED,
                                               [this](const Event&) { verifyAcceptAnswer(true); });
    }
    if (auto skip = acpQuestion_->btSkip()) {
        // Kept apart from decisions_, because disposeButtonsAcpQ() ends accept and reject but
        // leaves skip subscribed; a full close or dispose() ends it.
        skip_ = skip->addEventListener(DynamicButton::ACTIVATED,
                                       [this](const Event&) { skipQuestion(); });
    }
    KeyCap::label(*acpQuestion_, "keyAccept", KeyStroke::of(CaseKeys::kAcceptKey));
    KeyCap::label(*acpQuestion_, "keyReject", KeyStroke::of(CaseKeys::kRejectKey));
    KeyCap::label(*acpQuestion_, "keySkip", KeyStroke::of(CaseKeys::kSkipKey));
}

void AcceptQuestion::buildAcptConteiner(const LayoutLibrary* layouts, const ScrollPanePtr& pane,
                                        const std::string& text, const std::string& pictureBase64) {
    if (!pane || !layouts) return;
    auto content = layouts->createAs<QuestionAcptWrap>("QuestionAcptWrap");
    if (!content) return;
    content->setText(text);
    // The picture is fitted to the width of the text box, or to the pane when the layout has no
    // such box.
    const float width = content->ask() ? content->ask()->boxWidth() : pane->paneWidth();
    content->setPicture(CasePicture::fromBase64(pictureBase64, width, "Relato do cliente"));
    pane->setContent(content);
    pane->refresh();
}

// Runs twice when an answer closes the screen, first from verifyAcceptAnswer() and then from
// disposeAcceptQ(), so it must stand being repeated.
void AcceptQuestion::disposeButtonsAcpQ() {
    if (ratingControl_) ratingControl_->dispose();
    decisions_.clear();
    if (!acpQuestion_) return;
    for (const auto& button : {acpQuestion_->btAccept(), acpQuestion_->btReject()})
        if (button) button->silence();
}

void AcceptQuestion::verifyAcceptAnswer(bool accepted) {
    Singleton& s = owner_.state();
    // Ends the decision buttons before any points are given, so that a second press cannot score
    // the same case again.
    disposeButtonsAcpQ();
    // "0" means accepting is right, "1" that rejecting is. With "0", accept scores and reject
    // loses points; with any other text both decisions are wrong.
    const bool right = accepted ? s.rightAnswerAcceptQ == "0" : s.rightAnswerAcceptQ == "1";
    if (right) {
        // The cast drops a fraction: 100.0 gives 100 and -30.5 gives -30.
        const int points = static_cast<int>(s.questionAccpetPoint);
        owner_.selection().confirmNextStep();
        owner_.pointControl().increasePoint(points, false);
        // The owner can be disposed by the time increasePoint() returns; from then on nothing more
        // may be done with it.
        if (owner_.disposed()) return;
        // When the first step opens, the method ends without closing this screen or calling
        // updateScore() itself. Without a next step, or if opening fails, the case is closed
        // below.
        if (QuestionSelection::hasNextStep(s.nextStepQIds) && owner_.chain().openFirstStep())
            return;
        disposeAcceptQ(true);
        owner_.updateScore(points);
        return;
    }
    const int points = static_cast<int>(s.questionAccpetWrongPoint);
    owner_.pointControl().increasePoint(points, false);
    if (owner_.disposed()) return;
    owner_.updateScore(points);
    disposeAcceptQ(true);
    // The text lives in the session state and not on the screen, so it can still be read after the
    // close.
    if (ScoreRules::hasFeedback(s.rootWrongAnswerFeedback))
        owner_.chain().showFeedBackButton(s.rootWrongAnswerFeedback);
}

void AcceptQuestion::skipQuestion() {
    owner_.hideQueueBts();
    owner_.selection().putOff();
    disposeAcceptQ(true);
}

// With full false the screen goes away but the case goes on: the focus flag, the skip subscription
// and the library stay as they are, and END_QUESTION_SCREEN is not sent.
void AcceptQuestion::disposeAcceptQ(bool full) {
    auto keep = acpQuestion_; // the screen outlives the dispatch of its own button
    disposeButtonsAcpQ();
    owner_.questionSource = -1;
    owner_.unpauseTimers();
    if (full) {
        QuestionController::questionHasFocus = false;
        owner_.screen().dispatchEvent(Constants::END_QUESTION_SCREEN);
        owner_.playerCtrl().reset();
        skip_.reset();
        owner_.libraryController().disposeLibrary();
    }
    if (acpQuestion_) acpQuestion_->removeFromParent();
    owner_.queueController().removeBtsQueue();
    ratingControl_.reset();
    acpQuestion_.reset();
}

DynamicButtonPtr AcceptQuestion::decisionButton(bool right) const {
    if (!acpQuestion_) return nullptr;
    const std::string& answer = owner_.state().rightAnswerAcceptQ;
    // With any other text no decision is right, so there is no right button to return, and accept
    // serves as a wrong one.
    if (answer != "0" && answer != "1") return right ? nullptr : acpQuestion_->btAccept();
    const bool acceptIsRight = answer == "0";
    // For "1" acceptIsRight is false: asking for the right button gives reject, asking for the
    // wrong one gives accept.
    return right == acceptIsRight ? acpQuestion_->btAccept() : acpQuestion_->btReject();
}

// Drops the screen without events, score or focus changes. It does not touch owner_, as the
// destructor calls it too, and may run repeatedly.
void AcceptQuestion::dispose() {
    decisions_.clear();
    skip_.reset();
    if (acpQuestion_) acpQuestion_->removeFromParent();
    // Made with a reference to the screen, so it is released while acpQuestion_ still holds that
    // screen.
    ratingControl_.reset();
    acpQuestion_.reset();
}

} // namespace tribolan
