/*
 * Binds both layers when the layout is built and writes each text to the two; text() reads the
 * front one, or is empty without it.
 */
#include "game/LayeredText.h"

namespace tribolan {

void LayeredText::onLayoutBuilt() {
    front_ = std::dynamic_pointer_cast<TextField>(findDescendant("textFront"));
    back_ = std::dynamic_pointer_cast<TextField>(findDescendant("textBack"));
}

void LayeredText::setLayers(const std::string& text) {
    if (front_) front_->setText(text);
    if (back_) back_->setText(text);
}

std::string LayeredText::text() const {
    return front_ ? front_->text() : "";
}

} // namespace tribolan
