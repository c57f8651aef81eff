#pragma once
// LibraryTitle: one row of a library list: the entry's title `title`, centred and as tall
// as its text, over the highlight box `whiteBox`, which shows while the pointer is over a
// row that has a title. The whole box takes the row's taps.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class LibraryTitle : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// Shows the title and fits the highlight box to it: 10 units taller and 2 wider than
    /// the text, at the text's left edge and 1 unit above it.
    void setTitle(const std::string& text);
    std::string titleText() const { return title_ ? title_->text() : ""; }
    const TextFieldPtr& title() const { return title_; }
    const DisplayObjectPtr& whiteBox() const { return whiteBox_; }

private:
    TextFieldPtr title_;
    DisplayObjectPtr whiteBox_;
    Subscriptions hover_;
};

using LibraryTitlePtr = std::shared_ptr<LibraryTitle>;

} // namespace tribolan
