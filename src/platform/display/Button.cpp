/*
 * Turns pointer events and keyboard focus into three flags, from which one function picks the
 * frame to show. Each handler changes its flags and then calls that function, so the frame follows
 * from the flags alone. The clip is stopped at construction, which keeps ticks from running
 * through the frames.
 */
#include "platform/display/Button.h"

#include "platform/display/Stage.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {
constexpr int kUpFrame = 1;
constexpr int kOverFrame = 2;
constexpr int kDownFrame = 3;
} // namespace

Button::Button() {
    setTotalFrames(3);
    stop();
    buttonMode = true;
    mouseChildren = false;
    // The listeners live in this button's own registry, which dies with it.
    pointer_ += addEventListener(events::MOUSE_OVER, [this](const Event&) {
        over_ = true;
        showState();
    });
    pointer_ += addEventListener(events::MOUSE_OUT, [this](const Event&) {
        over_ = false;
        // Leaving drops the press too, so coming back with the pointer still held shows the over
        // frame.
        pressed_ = false;
        showState();
    });
    pointer_ += addEventListener(events::MOUSE_DOWN, [this](const Event&) {
        pressed_ = true;
        showState();
    });
    pointer_ += addEventListener(events::MOUSE_UP, [this](const Event&) {
        pressed_ = false;
        showState();
    });
}

void Button::setLabel(const std::string& text) {
    if (auto field = labelField()) {
        field->setText(text);
    } else {
        TraceLog::write("Button '" + name + "' has no label field for \"" + text + "\"");
    }
}

std::string Button::label() const {
    auto field = labelField();
    return field ? field->text() : std::string();
}

void Button::showState() {
    // A press wins over hover and focus: with pressed_ and over_ both true frame 3 shows, and
    // after the release over_ alone gives frame 2.
    gotoAndStop(pressed_ ? kDownFrame : over_ || keyFocus_ ? kOverFrame : kUpFrame);
}

void Button::pressByKey() {
    Stage* on = stage();
    if (!on || !mouseEnabled) return;
    on->click(std::static_pointer_cast<DisplayObject>(shared_from_this()));
}

void Button::showKeyFocus(bool focused) {
    keyFocus_ = focused;
    showState();
}

} // namespace tribolan
