/*
 * Finds its text field once the layout is built and writes key labels into it; without the field,
 * a write does nothing.
 */
#include "game/KeyCap.h"

namespace tribolan {

void KeyCap::onLayoutBuilt() {
    key_ = std::dynamic_pointer_cast<TextField>(findDescendant("key"));
    mouseEnabled = false;
    mouseChildren = false;
}

void KeyCap::setKey(KeyStroke stroke) {
    if (key_) key_->setText(stroke.capLabel());
}

void KeyCap::label(const Container& host, const std::string& capName, KeyStroke stroke) {
    if (auto cap = std::dynamic_pointer_cast<KeyCap>(host.findDescendant(capName)))
        cap->setKey(stroke);
}

} // namespace tribolan
