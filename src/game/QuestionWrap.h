#pragma once
// QuestionWrap: a step in its scroll pane: the title line `questionProposition`, the
// `question` and the answer lines `answer1` to `answer5`, stacked 10 units apart, with
// the step's picture (when it has one) between the question and the answers.

#include "game/AnswerBox.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include <array>

namespace tribolan {

class QuestionWrap : public Container, public LayoutAware {
public:
    static constexpr int kAnswerLines = 5;
    static constexpr float kGap = 10;
    void onLayoutBuilt() override;
    /// Fits every text to its content and stacks the content from the top.
    void init();
    void resetPosition();
    void setPicture(BitmapPtr picture);

    const TextFieldPtr& questionProposition() const { return proposition_; }
    const TextFieldPtr& question() const { return question_; }
    /// Answer line 1 to 5.
    std::shared_ptr<AnswerBox> answerLine(int line) const;

private:
    TextFieldPtr proposition_, question_;
    std::array<std::shared_ptr<AnswerBox>, kAnswerLines> answers_{};
    BitmapPtr picture_;
};

} // namespace tribolan
