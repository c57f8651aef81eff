/*
 * Gives the buttons of one dialog a keyboard. The constructor gathers the buttons that take keys,
 * orders them by their place on the stage and binds the strokes; the handlers then move one shared
 * focus index or press the button it points at. Each move repaints the focus on the buttons and
 * sets a single ring around the focused one.
 */
#include "core/DialogKeys.h"

#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace tribolan {

DialogKeys::DialogKeys(Stage* stage, std::vector<ButtonPtr> buttons, size_t defaultButton,
                       std::optional<size_t> backButton) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* keys = dynamic_cast<KeyPressable*>(buttons[i].get());
        if (!keys) continue;
        const Entry entry{buttons[i], keys};
        // Matched here because backButton counts in the list as given, which the skipped buttons
        // and the sort below no longer follow.
        if (backButton && *backButton == i) back_ = entry;
        buttons_.push_back(entry);
    }
    // Remembered as an object, since sorting changes the indexes. A default that is out of range
    // or was left out leaves the focus on the leftmost button.
    const ButtonPtr preferred = defaultButton < buttons.size() ? buttons[defaultButton] : nullptr;
    // Compared in stage coordinates, so buttons under different parents still order correctly;
    // equal positions keep the order given.
    std::stable_sort(buttons_.begin(), buttons_.end(), [](const Entry& a, const Entry& b) {
        return a.object->localToGlobal({0, 0}).x < b.object->localToGlobal({0, 0}).x;
    });
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].object == preferred) focus_ = i;
    // An empty list must bind nothing: the handlers read buttons_[focus_] without a check.
    if (stage && !buttons_.empty()) bind(*stage);
}

DialogKeys::~DialogKeys() {
    dispose();
}

void DialogKeys::bind(Stage& stage) {
    KeyShortcuts& keys = stage.shortcuts();
    hold_ = keys.holdBack();
    const auto pressFocused = [this] {
        press(buttons_[focus_]);
        return true;
    };
    bindings_.push_back(keys.bind(KeyStroke::of(Key::Enter), pressFocused));
    bindings_.push_back(keys.bind(KeyStroke::of(Key::Space), pressFocused));
    for (Key next : {Key::Tab, Key::Right, Key::Down})
        bindings_.push_back(keys.bind(KeyStroke::of(next), [this] {
            moveFocus(1);
            return true;
        }));
    for (Key previous : {Key::Left, Key::Up})
        bindings_.push_back(keys.bind(KeyStroke::of(previous), [this] {
            moveFocus(-1);
            return true;
        }));
    if (back_)
        bindings_.push_back(keys.bind(KeyStroke::of(Key::Back), [this] {
            press(*back_);
            return true;
        }));
    showFocus();
}

void DialogKeys::press(Entry entry) {
    // A copy: the press may close the dialog and drop these keys.
    entry.keys->pressByKey();
}

void DialogKeys::moveFocus(int step) {
    const int count = static_cast<int>(buttons_.size());
    // Adding count keeps the sum from going negative: with 3 buttons, focus 0 and step -1 give (0
    // - 1 + 3) % 3 = 2.
    focus_ = static_cast<size_t>((static_cast<int>(focus_) + step + count) % count);
    showFocus();
}

void DialogKeys::showFocus() {
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].keys->showKeyFocus(i == focus_);
    placeRing(buttons_[focus_].object);
}

void DialogKeys::placeRing(const ButtonPtr& button) {
    Container* parent = button ? button->parent() : nullptr;
    if (!parent) return;
    if (!ring_) {
        ring_ = std::make_shared<Shape>();
        ring_->name = "keyFocus";
        ring_->cornerRadius = kRingRadius;
        ring_->fillAlpha = 0;
        ring_->strokeColor = kRingColor;
        ring_->strokeWidth = kRingWidth;
        ring_->mouseEnabled = false;
    }
    const Rect box = button->bounds();
    ring_->x = box.x - kRingGap;
    ring_->y = box.y - kRingGap;
    ring_->shapeWidth = box.width + 2 * kRingGap;
    ring_->shapeHeight = box.height + 2 * kRingGap;
    // Just above the button, so the dialog's other pieces stay over it as they were.
    ring_->removeFromParent();
    // The index is read after the ring has left the parent, as its old place could shift the
    // button's.
    parent->addChildAt(ring_, static_cast<size_t>(parent->getChildIndex(button.get()) + 1));
}

void DialogKeys::dispose() {
    // The bindings go first because their handlers use buttons_ and back_, emptied below.
    bindings_.clear();
    hold_.reset();
    for (const Entry& entry : buttons_)
        entry.keys->showKeyFocus(false);
    if (ring_) ring_->removeFromParent();
    ring_.reset();
    buttons_.clear();
    back_.reset();
}

DialogKeys::ButtonPtr DialogKeys::focused() const {
    return buttons_.empty() ? nullptr : buttons_[focus_].object;
}

} // namespace tribolan
