#pragma once
// Button: a clip of three frames, normal (1), pointer over (2) and pressed (3), with
// an optional child text field named "label" that carries its caption. It follows
// the pointer by itself (over, out, press, release) and shows the hand cursor.
// Clicks are ordinary bubbling click events on the button. Its children do not take
// pointer input themselves (mouseChildren is false), so a press on the background
// and a release on the caption are one click on the button. A key can press it too
// (a click as a tap would make) and show the keyboard's focus on it (the over frame).

#include "platform/display/Clip.h"
#include "platform/display/KeyPressable.h"
#include "platform/display/TextField.h"

namespace tribolan {

class Button : public Clip, public KeyPressable {
public:
    Button();

    /// Sets the caption (creates no field when the layout has none; logged then).
    void setLabel(const std::string& text);
    std::string label() const;
    TextFieldPtr labelField() const { return child<TextField>("label"); }

    /// Pointer state shown by the frames.
    bool isOver() const { return over_; }
    bool isPressed() const { return pressed_; }

    /// A click on the button, when it is on the stage, shown and takes the pointer.
    void pressByKey() override;
    void showKeyFocus(bool focused) override;
    bool hasKeyFocus() const { return keyFocus_; }

private:
    void showState();

    bool over_ = false;
    bool pressed_ = false;
    bool keyFocus_ = false;
    Subscriptions pointer_;
};

using ButtonPtr = std::shared_ptr<Button>;

} // namespace tribolan
