#pragma once
// DynamicButton: a single-shot dialog button (the layout classes dynamicButton,
// DynamicYES and DynamicNO). Its background `btBg` is a clip of three frames (normal,
// pointer over, pressed); its label lies in a text field named btText. A press and a
// release on it activate it once: it raises ACTIVATED on itself and then ignores the
// pointer until restart(). silence() makes it inert. A press that moves off the button
// and is released elsewhere does not activate it. A key press activates it as a tap
// would (pressByKey), and the keyboard's focus shows as the pointer-over picture.
//
// Raises: ACTIVATED (not bubbling).

#include "platform/display/Clip.h"
#include "platform/display/KeyPressable.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class DynamicButton : public Container, public LayoutAware, public KeyPressable {
public:
    static constexpr const char* ACTIVATED = "buttonActivated";

    void onLayoutBuilt() override;
    /// Arms the button again after an activation or silence().
    void restart();
    /// Inert: no pointer reaction until restart().
    void silence();
    bool armed() const { return armed_; }
    /// Activates the button as a press and a release on it would (nothing when not armed).
    void pressByKey() override;
    void showKeyFocus(bool focused) override;

    void setLabel(const std::string& text);
    std::string label() const;

    static void registerClasses();

private:
    void showFrame(int frame);
    void activate();
    TextFieldPtr labelField() const;

    std::shared_ptr<Clip> bg_;
    bool armed_ = false;
    bool pressed_ = false;
    bool keyFocus_ = false;
    Subscriptions pointer_;
};

using DynamicButtonPtr = std::shared_ptr<DynamicButton>;

} // namespace tribolan
