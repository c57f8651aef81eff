/*
 * Finds the three pieces of an answer line once its layout is built, then lets its owner set the
 * text, size the highlight to it and switch the line on or off.
 */
#include "game/AnswerBox.h"

#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared =
    LayoutRequirements::declare("answerBox", {"answer", "whiteBox", "radioBt"});

void AnswerBox::onLayoutBuilt() {
    answer_ = std::dynamic_pointer_cast<TextField>(findDescendant("answer"));
    whiteBox_ = findDescendant("whiteBox");
    radioBt_ = findDescendant("radioBt");
    if (answer_) answer_->mouseEnabled = false; // the box and the radio button take presses
    if (!whiteBox_) return;
    whiteBox_->alpha = 0;
    // The text is read at hover time, not here, so a line emptied by setText no longer lights up.
    hover_ += whiteBox_->addEventListener(events::MOUSE_OVER, [this](const Event&) {
        if (answer_ && !answer_->text().empty()) whiteBox_->alpha = 1;
    });
    hover_ += whiteBox_->addEventListener(events::MOUSE_OUT,
                                          [this](const Event&) { whiteBox_->alpha = 0; });
}

void AnswerBox::setText(const std::string& text) {
    if (answer_) answer_->setText(text);
}

// Call after setText, since the sizes come from the current text. A text 98 wide and 20 high on a
// 50 by 15 box gives scales of 100 / 50 = 2 and 30 / 15 = 2.
void AnswerBox::fitBox() {
    if (!answer_ || !whiteBox_) return;
    answer_->setAutoSize(AutoSize::Left);
    const Rect text = answer_->bounds();
    const Rect box = whiteBox_->localBounds();
    if (box.width > 0) whiteBox_->scaleX = (text.width + 2) / box.width;
    if (box.height > 0) whiteBox_->scaleY = (text.height + 10) / box.height;
    whiteBox_->x = text.x - 2;
    whiteBox_->y = text.y - 5;
}

void AnswerBox::setEnabled(bool enabled) {
    if (!radioBt_) return;
    radioBt_->alpha = enabled ? 1 : 0;
    radioBt_->mouseEnabled = enabled;
    radioBt_->buttonMode = enabled;
    if (whiteBox_) whiteBox_->buttonMode = enabled;
}

} // namespace tribolan
