#pragma once
// KeyPressable: a button that a key can press as a tap would, and that can show the
// keyboard's focus (the picture of the pointer over it). Dialogs press their focused
// button through it when Enter or Space is pressed.

namespace tribolan {

class KeyPressable {
public:
    virtual ~KeyPressable() = default;
    /// Acts as a tap on the button would; nothing when the button takes no tap now.
    virtual void pressByKey() = 0;
    /// Shows (or stops showing) that the keyboard's Enter would press this button.
    virtual void showKeyFocus(bool focused) = 0;
};

} // namespace tribolan
