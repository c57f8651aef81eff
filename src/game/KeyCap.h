#pragma once
// KeyCap: a small keyboard key drawn on a button, an answer line or a call indicator,
// showing the key that does what a tap there does. The layout places it; the code that
// binds the key writes it, so the cap and the binding cannot disagree. It takes no taps:
// they reach whatever lies beneath it.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/events/KeyStroke.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class KeyCap : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override;
    void setKey(KeyStroke stroke);
    std::string key() const { return key_ ? key_->text() : ""; }

    /// Writes the key on the cap of that name inside `host`, if it has one.
    static void label(const Container& host, const std::string& capName, KeyStroke stroke);

private:
    TextFieldPtr key_;
};

} // namespace tribolan
