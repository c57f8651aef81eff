#pragma once
// LibraryTextWrapper: the text of a library entry inside a text box's scroll pane: the
// field `textBox`, left-aligned, wrapped at the pane's width and grown downwards to fit.

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class LibraryTextWrapper : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// Shows the text without its line feeds: the box wraps the text at its own width.
    void setText(const std::string& text);
    /// The text with each line feed dropped; one that stood between two words leaves a
    /// blank, so that the words do not run together.
    static std::string withoutLineFeeds(const std::string& text);
    const TextFieldPtr& textBox() const { return textBox_; }

private:
    TextFieldPtr textBox_;
};

} // namespace tribolan
