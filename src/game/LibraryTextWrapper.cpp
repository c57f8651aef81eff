/*
 * Flattens an entry's text to one run of words and hands it to the text field; without that field
 * setText() does nothing.
 */
#include "game/LibraryTextWrapper.h"

#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare("LibraryTextWrapper", {"textBox"});

std::string LibraryTextWrapper::withoutLineFeeds(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    bool blankFromFeed = false;
    for (char c : text) {
        if (c == '\n') {
            // A line feed between two words becomes the blank that keeps them apart.
            if (!shown.empty() && shown.back() != ' ') {
                shown += ' ';
                blankFromFeed = true;
            }
            continue;
        }
        // Swallows one blank after a feed that already left one: "one\n two" and "one\n\ntwo" both
        // give "one two". A feed at the very start leaves nothing.
        if (!(c == ' ' && blankFromFeed)) shown += c;
        blankFromFeed = false;
    }
    return shown;
}

void LibraryTextWrapper::onLayoutBuilt() {
    textBox_ = std::dynamic_pointer_cast<TextField>(findDescendant("textBox"));
}

void LibraryTextWrapper::setText(const std::string& text) {
    if (!textBox_) return;
    textBox_->setAutoSize(AutoSize::Left);
    textBox_->setText(withoutLineFeeds(text));
}

} // namespace tribolan
