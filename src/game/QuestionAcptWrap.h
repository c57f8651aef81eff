#pragma once
// QuestionAcptWrap: the client's report (or a feedback text) in a scroll pane: the field
// `ask`, which grows downwards to fit, and the report's picture 10 units below it.

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class QuestionAcptWrap : public Container, public LayoutAware {
public:
    static constexpr float kImageGap = 10;
    void onLayoutBuilt() override;
    /// The text, grown downwards to fit.
    void setText(const std::string& text);
    /// Puts a picture 10 units below the text.
    void setPicture(BitmapPtr picture);
    const TextFieldPtr& ask() const { return ask_; }

private:
    TextFieldPtr ask_;
    BitmapPtr picture_;
};

} // namespace tribolan
