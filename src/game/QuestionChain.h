#pragma once
// QuestionChain: the steps of a case after a right decision on its report. Each step
// shows its title line, its question and up to five answers in a new random order; a
// press becomes an answer only when the finger moves less than 18 units before the
// release (the pane scrolls by dragging). A right answer earns the step points and opens
// the next step, or wins the case at the last one; a wrong answer costs points, loses
// the case and, when the answer has a feedback text, offers it through the office's
// feedback button for 10 seconds. The player may switch a step to the client's report
// and back. Part of the question controller.

#include "game/FeedBackTextScreen.h"
#include "game/QuestionScreen.h"
#include "platform/time/Scheduler.h"

#include <vector>

namespace tribolan {

class QuestionController;
class QuestionWrap;
class DialogKeys;

class QuestionChain {
public:
    static constexpr int kFeedbackButtonMs = 10000;

    explicit QuestionChain(QuestionController& owner);
    ~QuestionChain();

    /// After a right decision: the accept screen gives way to the first step. False when
    /// the step could not be loaded (the case then ends on the decision).
    bool openFirstStep();
    /// QUESTION_STEP_READY: opens the loaded step.
    void showQuestion();
    /// The key of an answer line's place (1 to 5): the same answer as a tap on that line,
    /// when a tap would answer now. True when it answered.
    bool answerByKey(int line);
    /// Closes the step screen (between steps and at the end alike).
    void disposeQuestion();

    /// Shows the office's feedback button for 10 s; a tap opens this text.
    void showFeedBackButton(const std::string& text);
    void hideFeedbackButton();
    void dispose();

    const std::shared_ptr<QuestionScreen>& screen() const { return question_; }
    const std::shared_ptr<FeedBackTextScreen>& feedbackScreen() const { return feedback_; }
    bool feedbackButtonShown() const { return feedbackTap_.active(); }
    /// The answer line (1 to 5) that is right, or one that is wrong; 0 when none.
    int answerLine(bool right) const;
    /// The pressable part of an answer line of the open step.
    DisplayObjectPtr answerTarget(int line) const;
    bool reviewing() const { return !canReviewQ_; }

private:
    bool loadStep(double id);
    void setupQuestion();
    void buildQuestion();
    void prepareForClick(int line, DisplayObject& element, const Event& press);
    void verifyAnswer(int line, const Event& release);
    void answer(int line);
    void endChain(int line, int points, bool right);
    void removeQuestionListeners();
    void replaceQuestionListeners();
    void reviewAcptQ();
    void onFeedBackBtnClick();
    void onFeedBackClose();
    void setLevelBackDimmed(bool dimmed);

    QuestionController& owner_;
    std::shared_ptr<QuestionScreen> question_;
    std::shared_ptr<QuestionWrap> content_;
    bool canReviewQ_ = true;
    bool levelBackDimmed_ = false;
    float mousePosX_ = 0, mousePosY_ = 0;
    Subscriptions presses_;
    ListenerHandle release_;
    ListenerHandle anyRelease_;
    Subscriptions reviewButtons_;
    ListenerHandle stepReady_;
    std::string feedbackText_;
    ListenerHandle feedbackTap_;
    std::vector<ScheduleHandle> feedbackTimers_;
    std::shared_ptr<FeedBackTextScreen> feedback_;
    ListenerHandle feedbackOk_;
    std::unique_ptr<DialogKeys> feedbackKeys_;
};

} // namespace tribolan
