/*
 * Keeps two opposite rating buttons, their look and the stored value in step. The constructor
 * looks up the controls, hides the buttons and asks for the stored rating; canLikeQ() then reveals
 * them and gives each its first action. From there a tap goes through onTap() to rate() or undo(),
 * which change the look, the action lists and the database. Until canLikeQ() has accepted a row,
 * the lists are empty and a tap does nothing.
 */
#include "game/RatingController.h"

#include "game/AcceptQuestionScreen.h"
#include "platform/events/Event.h"
#include "sync/LocalQueries.h"

#include <algorithm>

namespace tribolan {

namespace {

// The chosen button wears its highlight face and the white icon.
void showChosen(const ButtonPtr& button, bool chosen) {
    if (auto face = button->findDescendant("chosenFace")) face->visible = chosen;
    if (auto icon = button->findDescendant("iconChosen")) icon->visible = chosen;
    if (auto icon = button->findDescendant("icon")) icon->visible = !chosen;
}

} // namespace

void RatingController::RatingButton::add(Action action) {
    // An action is held at most once, so adding it again cannot make one tap run it twice.
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
        actions.push_back(action);
}

void RatingController::RatingButton::drop(Action action) {
    actions.erase(std::remove(actions.begin(), actions.end(), action), actions.end());
}

RatingController::RatingController(AcceptQuestionScreen& screen, int questionId)
    : questionId_(questionId) {
    like_.button = std::dynamic_pointer_cast<Button>(screen.findDescendant("btLike"));
    like_.rating = 1;
    dislike_.button = std::dynamic_pointer_cast<Button>(screen.findDescendant("btDislike"));
    dislike_.rating = -1;
    thanks_ = std::dynamic_pointer_cast<TextField>(screen.findDescendant("thanksTextBox"));
    if (thanks_) {
        thanks_->setText(TEXT_THANKS);
        thanks_->visible = false;
    }
    for (RatingButton* target : {&like_, &dislike_}) {
        if (!target->button) continue;
        target->button->visible = false;
        listen(*target);
    }
    LocalQueries::fetchQuestionRating(questionId_, [this](const DbResult& r) { canLikeQ(r); });
}

RatingController::~RatingController() = default;

void RatingController::listen(RatingButton& target) {
    taps_ += target.button->addEventListener(events::CLICK,
                                             [this, &target](const Event&) { onTap(target); });
}

void RatingController::canLikeQ(const DbResult& result) {
    if (!result || result->empty() || !like_.button || !dislike_.button) return;
    const DbRow& row = result->front();
    if (row.isNull("LIKE")) return;
    // The 2 lies outside the accepted values, so the check below rejects it like any other bad
    // number.
    const int64_t stored = row.getInt("LIKE", 2);
    // Tested at 64 bits, before the cast: 4294967297 cut down to 32 bits would pass for 1.
    if (stored != 0 && stored != 1 && stored != -1) return;
    const int rating = static_cast<int>(stored);
    like_.button->visible = true;
    dislike_.button->visible = true;
    // A stored 1 gives like Undo and dislike Rate; a stored 0 matches neither button, so both get
    // Rate.
    showRating(rating);
    // The chosen button takes its rating back; the other one rates the other way.
    for (RatingButton* target : {&like_, &dislike_})
        target->add(rating == target->rating ? Action::Undo : Action::Rate);
}

void RatingController::dispose() {
    like_.drop(Action::Rate);
    dislike_.drop(Action::Rate);
}

void RatingController::setQuestionRatingLocal(int rootId, int rating) {
    LocalQueries::setQuestionRating(rootId, rating);
}

void RatingController::onTap(RatingButton& tapped) {
    // rate() and undo() change the button's list. Looping over the list itself would break its
    // iterators, and the Undo that rate() adds could run within the same tap.
    const std::vector<Action> actions = tapped.actions; // the list as it was when tapped
    for (Action action : actions) {
        if (action == Action::Rate)
            rate(tapped);
        else
            undo(tapped);
    }
}

void RatingController::rate(RatingButton& tapped) {
    showRating(tapped.rating);
    like_.drop(Action::Rate);
    dislike_.drop(Action::Rate);
    tapped.add(Action::Undo);
    setQuestionRatingLocal(questionId_, tapped.rating);
}

void RatingController::undo(RatingButton& tapped) {
    showRating(0);
    // Rate returns to the buttons in the completion handler, so a new rating waits until the reset
    // has been answered.
    LocalQueries::resetQuestionRating(questionId_, [this](const DbResult&) {
        like_.add(Action::Rate);
        dislike_.add(Action::Rate);
    });
    tapped.drop(Action::Undo);
}

void RatingController::showRating(int rating) {
    for (RatingButton* target : {&like_, &dislike_}) {
        if (!target->button) continue;
        const bool chosen = rating == target->rating;
        // For rating 1, like gets 1.0 and dislike 0.3; for 0 neither is chosen and both get 1.0.
        target->button->alpha = rating == 0 || chosen ? 1.0f : DIMMED;
        showChosen(target->button, chosen);
    }
    if (thanks_) thanks_->visible = rating != 0;
}

} // namespace tribolan
