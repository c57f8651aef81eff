/*
 * A button that fires once per arming. Pointer release and key press both end in activate(), which
 * disarms the button and raises ACTIVATED; restart() arms it again. The armed, pressed and
 * key-focus flags together choose the background frame.
 */
#include "core/DynamicButton.h"

#include "platform/layout/ClassRegistry.h"

namespace tribolan {

void DynamicButton::registerClasses() {
    for (const char* name : {"dynamicButton", "DynamicYES", "DynamicNO"})
        ClassRegistry::add(name, [] { return std::make_shared<DynamicButton>(); });
}

void DynamicButton::onLayoutBuilt() {
    bg_ = std::dynamic_pointer_cast<Clip>(findDescendant("btBg"));
    mouseChildren = false; // the parts take the pointer as a whole
    pointer_ += addEventListener(events::MOUSE_OVER, [this](const Event&) {
        if (armed_) showFrame(pressed_ ? 3 : 2);
    });
    pointer_ += addEventListener(events::MOUSE_OUT, [this](const Event&) {
        // Forgetting the press here means that leaving the button and coming back to release does
        // not activate it.
        pressed_ = false;
        if (armed_) showFrame(keyFocus_ ? 2 : 1);
    });
    pointer_ += addEventListener(events::MOUSE_DOWN, [this](const Event&) {
        if (!armed_) return;
        pressed_ = true;
        showFrame(3);
    });
    pointer_ += addEventListener(events::MOUSE_UP, [this](const Event&) {
        if (pressed_) activate();
    });
    // armed_ starts false, so the button reacts to nothing until this call.
    restart();
}

void DynamicButton::activate() {
    // Disarming comes before the event, so a second activation from a handler does nothing, while
    // a handler's restart() stays in force.
    if (!armed_) return;
    pressed_ = false;
    armed_ = false;
    buttonMode = false;
    showFrame(1);
    dispatchEvent(ACTIVATED);
}

void DynamicButton::pressByKey() {
    if (!onStage()) return;
    // A button that is visible itself may sit in a hidden parent, so the whole chain is checked.
    for (const DisplayObject* o = this; o; o = o->parent())
        if (!o->visible) return;
    activate();
}

void DynamicButton::showKeyFocus(bool focused) {
    keyFocus_ = focused;
    if (armed_) showFrame(focused ? 2 : 1);
}

void DynamicButton::restart() {
    armed_ = true;
    pressed_ = false;
    buttonMode = true;
    showFrame(keyFocus_ ? 2 : 1);
}

void DynamicButton::silence() {
    armed_ = false;
    pressed_ = false;
    buttonMode = false;
    showFrame(1);
}

void DynamicButton::showFrame(int frame) {
    if (bg_) bg_->gotoAndStop(frame);
}

TextFieldPtr DynamicButton::labelField() const {
    // The label is the text field btText inside the holder btText (dynamicButton) or
    // inside btBg.btText (DynamicYES, DynamicNO): the deepest field of that name.
    std::vector<DisplayObjectPtr> found;
    findAllDescendants("btText", found);
    // Searched from the back; a holder that shares the name but is no TextField fails the cast and
    // is passed over.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (auto field = std::dynamic_pointer_cast<TextField>(*it)) return field;
    return nullptr;
}

void DynamicButton::setLabel(const std::string& text) {
    if (auto field = labelField()) field->setText(text);
}

std::string DynamicButton::label() const {
    auto field = labelField();
    return field ? field->text() : "";
}

} // namespace tribolan
