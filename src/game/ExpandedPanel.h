#pragma once
// ExpandedPanel: the list of one kind's titles, beside the library panel: the heading
// `kindTitle`, the close button `btClose` and the rows (LibraryTitle) in the scroll pane
// `questionAcptConteiner.spane`. The rows stack from the top, 10 units apart; when they
// fit, the pane scrolls nothing and swallows the wheel. The close button (like the back
// key) asks the list's owner to close it.

#include "core/LibraryItem.h"
#include "game/LibraryCard.h"
#include "game/LibraryTitle.h"

#include <vector>

namespace tribolan {

class LayoutLibrary;

class ExpandedPanel : public LibraryCard {
public:
    static constexpr float kRowGap = 10;

    void onLayoutBuilt() override;
    /// Builds one row per entry, in order, into the pane (named entry1, entry2, ...);
    /// returns them in that order.
    std::vector<LibraryTitlePtr> showTitles(const LayoutLibrary& layouts,
                                            const std::vector<LibraryItem>& entries);
    void setHeading(const std::string& text);

private:
    TextFieldPtr heading_;
};

using ExpandedPanelPtr = std::shared_ptr<ExpandedPanel>;

} // namespace tribolan
