#pragma once
// AnswerBox: one answer line of a step: the text `answer`, the highlight `whiteBox` and
// the radio button `radioBt`. Hovering a filled answer highlights it.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class AnswerBox : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override;
    void setText(const std::string& text);
    std::string text() const { return answer_ ? answer_->text() : ""; }
    /// Highlight box 10 units taller and 2 wider than the text, 2 left and 5 above it.
    void fitBox();
    /// The line takes presses (filled) or is inert with its radio button hidden.
    void setEnabled(bool enabled);
    const TextFieldPtr& answer() const { return answer_; }
    const DisplayObjectPtr& whiteBox() const { return whiteBox_; }
    const DisplayObjectPtr& radioBt() const { return radioBt_; }

private:
    TextFieldPtr answer_;
    DisplayObjectPtr whiteBox_, radioBt_;
    Subscriptions hover_;
};

} // namespace tribolan
