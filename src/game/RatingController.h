#pragma once
// RatingController: the like and dislike buttons of one accept screen. It shows the
// case's stored rating when the screen opens, lets the player rate the case, take the
// rating back and rate it again, and stores every change at once in the case's LIKE
// (0 not rated, 1 liked, -1 disliked). A thank-you line shows while a rating stands.
//
// Each button carries an ordered list of tap actions (rate, undo); a tap runs the list
// the button carried when it was tapped. dispose() takes the rate action away from both
// buttons, so a closing screen no longer rates; an undo still takes a rating back. The
// controller ends with its accept screen.

#include "platform/db/DbRow.h"
#include "platform/display/Button.h"
#include "platform/events/ListenerHandle.h"

#include <vector>

namespace tribolan {

class AcceptQuestionScreen;

class RatingController {
public:
    static constexpr const char* TEXT_THANKS = "Obrigado por ter avaliado esse caso!";
    /// Opacity of the button that was not chosen.
    static constexpr float DIMMED = 0.3f;

    /// Hides both buttons, then shows them as the stored rating of `questionId` says.
    RatingController(AcceptQuestionScreen& screen, int questionId);
    ~RatingController();
    RatingController(const RatingController&) = delete;
    RatingController& operator=(const RatingController&) = delete;

    /// Shows the stored rating of the first row; leaves both buttons hidden for no row
    /// or a value other than 0, 1 and -1.
    void canLikeQ(const DbResult& result);
    /// Drops the rate action from both buttons.
    void dispose();
    /// Stores the rating of a case (no completion handler).
    static void setQuestionRatingLocal(int rootId, int rating);

    const ButtonPtr& btLike() const { return like_.button; }
    const ButtonPtr& btDislike() const { return dislike_.button; }

private:
    enum class Action { Rate, Undo };
    struct RatingButton {
        ButtonPtr button;
        int rating = 0;
        std::vector<Action> actions;
        void add(Action action);
        void drop(Action action);
    };

    void listen(RatingButton& target);
    void onTap(RatingButton& tapped);
    void rate(RatingButton& tapped);
    void undo(RatingButton& tapped);
    /// The look of a rating: the chosen button at full opacity and highlighted, the other
    /// dimmed, the thank-you line; for 0 both at full opacity and no line.
    void showRating(int rating);

    int questionId_;
    RatingButton like_, dislike_;
    TextFieldPtr thanks_;
    Subscriptions taps_;
};

} // namespace tribolan
