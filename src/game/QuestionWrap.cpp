/*
 * Binds the texts and answer lines of a step and stacks them from top to bottom. Parts missing
 * from the layout stay null and are passed over, so each method works with whatever was found.
 * Heights must be final before stacking, which is why init fits the content before its last
 * resetPosition.
 */
#include "game/QuestionWrap.h"

#include "game/KeyCap.h"
#include "game/LayoutPlacement.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared =
    LayoutRequirements::declare("QuestionWrap", {"questionProposition", "question", "answer1",
                                                 "answer2", "answer3", "answer4", "answer5"});

void QuestionWrap::onLayoutBuilt() {
    proposition_ = std::dynamic_pointer_cast<TextField>(findDescendant("questionProposition"));
    question_ = std::dynamic_pointer_cast<TextField>(findDescendant("question"));
    for (int i = 0; i < kAnswerLines; ++i) {
        answers_[i] =
            std::dynamic_pointer_cast<AnswerBox>(findDescendant("answer" + std::to_string(i + 1)));
        // The digit of a line's place answers it from the keyboard.
        if (answers_[i]) KeyCap::label(*answers_[i], "keyCap", KeyStroke::of(char('1' + i)));
    }
}

std::shared_ptr<AnswerBox> QuestionWrap::answerLine(int line) const {
    return line >= 1 && line <= kAnswerLines ? answers_[line - 1] : nullptr;
}

// Replaces any earlier picture, and null just removes it. Nothing is restacked here, so init or
// resetPosition has to follow.
void QuestionWrap::setPicture(BitmapPtr picture) {
    if (picture_) removeChild(picture_.get());
    picture_ = std::move(picture);
    if (picture_) addChild(picture_);
}

void QuestionWrap::init() {
    resetPosition();
    if (proposition_) proposition_->setAutoSize(AutoSize::Left);
    if (question_) question_->setAutoSize(AutoSize::Left);
    for (auto& line : answers_)
        if (line) line->fitBox();
    resetPosition();
}

// `y` carries the bottom edge of the last part placed. If the question ends at 100 and there is no
// picture, the first visible answer starts at 110. Hidden lines leave no gap.
void QuestionWrap::resetPosition() {
    float y = 0;
    if (proposition_) {
        LayoutPlacement::placeTop(proposition_, 0);
        y = LayoutPlacement::bottomOf(proposition_);
    }
    if (question_) {
        LayoutPlacement::placeTop(question_, y + kGap);
        y = LayoutPlacement::bottomOf(question_);
    }
    if (picture_) {
        picture_->x = question_ ? question_->x : 0;
        LayoutPlacement::placeTop(picture_, y + kGap);
        y = LayoutPlacement::bottomOf(picture_);
    }
    for (auto& line : answers_) {
        if (!line || !line->visible) continue;
        LayoutPlacement::placeTop(line, y + kGap);
        y = LayoutPlacement::bottomOf(line);
    }
}

} // namespace tribolan
