/*
 * Stacks a text field and an optional picture, placing the picture again whenever the text or the
 * picture changes.
 */
#include "game/QuestionAcptWrap.h"

#include "game/LayoutPlacement.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare("QuestionAcptWrap", {"ask"});

void QuestionAcptWrap::onLayoutBuilt() {
    ask_ = std::dynamic_pointer_cast<TextField>(findDescendant("ask"));
}

void QuestionAcptWrap::setText(const std::string& text) {
    if (!ask_) return;
    ask_->setAutoSize(AutoSize::Left);
    ask_->setText(text);
    // The field's bottom edge moves with its text, so a picture already shown has to follow.
    if (picture_) picture_->y = LayoutPlacement::bottomOf(ask_) + kImageGap;
}

void QuestionAcptWrap::setPicture(BitmapPtr picture) {
    // Taken off the display before the pointer is overwritten; a null picture therefore just
    // clears the old one.
    if (picture_) removeChild(picture_.get());
    picture_ = std::move(picture);
    if (!picture_) return;
    picture_->x = ask_ ? ask_->x : 0;
    picture_->y = (ask_ ? LayoutPlacement::bottomOf(ask_) : 0) + kImageGap;
    addChild(picture_);
}

} // namespace tribolan
