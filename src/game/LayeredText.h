#pragma once
// LayeredText: two text layers (`textFront` over `textBack`) that always show the same
// text, as the score and the cases line are drawn.

#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

/// Two text layers that always show the same text.
class LayeredText : public Clip, public LayoutAware {
public:
    void onLayoutBuilt() override;
    void setLayers(const std::string& text);
    std::string text() const;

private:
    TextFieldPtr front_, back_;
};

} // namespace tribolan
