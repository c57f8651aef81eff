/*
 * Lays a highlight box over the row's title and refits it whenever setTitle() changes the text.
 * The box is hidden by opacity alone, since it must still receive the pointer events that reveal
 * it.
 */
#include "game/LibraryTitle.h"

#include "platform/display/Shape.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare("LibraryTitle", {"title", "whiteBox"});

void LibraryTitle::onLayoutBuilt() {
    title_ = std::dynamic_pointer_cast<TextField>(findDescendant("title"));
    whiteBox_ = findDescendant("whiteBox");
    if (title_) title_->mouseEnabled = false; // the box takes the pointer for the whole row
    if (!whiteBox_) return;
    whiteBox_->alpha = 0;
    whiteBox_->buttonMode = true;
    hover_ += whiteBox_->addEventListener(events::MOUSE_OVER, [this](const Event&) {
        if (!titleText().empty()) whiteBox_->alpha = 1;
    });
    hover_ += whiteBox_->addEventListener(events::MOUSE_OUT,
                                          [this](const Event&) { whiteBox_->alpha = 0; });
}

void LibraryTitle::setTitle(const std::string& text) {
    if (!title_) return;
    title_->setAutoSize(AutoSize::Center);
    title_->setText(text);
    if (!whiteBox_) return;
    // Measured after the text is set, so the box fits the new title. Bounds at 10, 5 of size 80 by
    // 20 give a box at 10, 4 of size 82 by 30. A box that is not a Shape is only moved.
    const Rect shown = title_->bounds();
    if (auto shape = std::dynamic_pointer_cast<Shape>(whiteBox_)) {
        // Sized, not scaled, so that its rounded corners keep their radius.
        shape->shapeWidth = shown.width + 2;
        shape->shapeHeight = shown.height + 10;
    }
    whiteBox_->x = shown.x;
    whiteBox_->y = shown.y - 1;
}

} // namespace tribolan
