/*
 * Fills the panel with one row per library entry, stacked downwards in a fresh container that then
 * becomes the scroll pane's content.
 */
#include "game/ExpandedPanel.h"

#include "game/LayoutPlacement.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare(
    "ExpandedPanel", {"btClose", "questionAcptConteiner/spane", "kindTitle"});

void ExpandedPanel::onLayoutBuilt() {
    // This override replaces the base version, so the base's own setup has to be called
    // explicitly.
    LibraryCard::onLayoutBuilt();
    heading_ = std::dynamic_pointer_cast<TextField>(findDescendant("kindTitle"));
}

void ExpandedPanel::setHeading(const std::string& text) {
    if (heading_) heading_->setText(text);
}

std::vector<LibraryTitlePtr> ExpandedPanel::showTitles(const LayoutLibrary& layouts,
                                                       const std::vector<LibraryItem>& entries) {
    std::vector<LibraryTitlePtr> rows;
    auto list = std::make_shared<Container>();
    list->name = "titles";
    float top = 0;
    for (const LibraryItem& entry : entries) {
        auto row = layouts.createAs<LibraryTitle>("LibraryTitle");
        // Rows all come from one layout class, so a failed creation ends the loop; those already
        // built are still shown and returned.
        if (!row) break;
        row->name = "entry" + std::to_string(rows.size() + 1); // entry1, entry2, ... for scripts
        row->setTitle(entry.title);
        list->addChild(row);
        LayoutPlacement::placeTop(row, top);
        // With rows 30 high the first spans 0 to 30 and the next starts at 40.
        top = LayoutPlacement::bottomOf(row) + kRowGap;
        rows.push_back(row);
    }
    // The content goes in only once every row is placed, so refresh works on the full list.
    if (const auto& scroller = pane()) {
        scroller->setContent(list);
        scroller->refresh();
    }
    return rows;
}

} // namespace tribolan
