#pragma once
// AcceptQuestion: the accept screen of a case, the client's report with the decision to
// take the case or not, and "Ver depois". A right decision earns the accept points and
// leads to the first step (or wins a case without steps); a wrong one costs points,
// loses the case and may offer its feedback; "Ver depois" puts the case back into the
// pools. Each decision button acts once. The screen's like and dislike buttons belong to
// a RatingController that lives as long as the screen. Part of the question controller.

#include "game/AcceptQuestionScreen.h"
#include "game/RatingController.h"

#include <memory>

namespace tribolan {

class QuestionController;
class LayoutLibrary;

class AcceptQuestion {
public:
    explicit AcceptQuestion(QuestionController& owner);
    ~AcceptQuestion();

    /// QUESTION_ROOT_READY: opens the accept screen for the loaded case.
    void onQuestionReady();
    /// Fills a scroll pane with a report (or feedback) text and, optionally, its picture.
    static void buildAcptConteiner(const LayoutLibrary* layouts, const ScrollPanePtr& pane,
                                   const std::string& text, const std::string& pictureBase64);
    /// Closes the accept screen; `full` false keeps the case going on its first step.
    void disposeAcceptQ(bool full);
    void dispose();

    const std::shared_ptr<AcceptQuestionScreen>& screen() const { return acpQuestion_; }
    /// The like and dislike buttons of the open accept screen; nullptr when none is open.
    RatingController* ratingControl() const { return ratingControl_.get(); }
    /// The decision button that is right (or wrong) for the open case; nullptr when the
    /// case has no right decision.
    DynamicButtonPtr decisionButton(bool right) const;

private:
    void buildAcceptQ();
    void verifyAcceptAnswer(bool accepted);
    void skipQuestion();
    void disposeButtonsAcpQ();

    QuestionController& owner_;
    std::shared_ptr<AcceptQuestionScreen> acpQuestion_;
    std::unique_ptr<RatingController> ratingControl_;
    Subscriptions decisions_;
    ListenerHandle skip_;
};

} // namespace tribolan
