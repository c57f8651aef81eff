/*
 * Finds each kind's button by name and switches its highlight frame, all frames starting hidden.
 */
#include "game/LibraryPanel.h"

#include "game/LibraryKinds.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

// Initialising this constant is what makes the declare() call, before any panel is built through
// this code.
static const bool declared = LayoutRequirements::declare(
    "LibraryPanel", {"PDF", "PDF/border", "DOC", "DOC/border", "YOU", "YOU/border", "PPT",
                     "PPT/border", "TXT", "TXT/border", "IMG", "IMG/border"});

void LibraryPanel::onLayoutBuilt() {
    hideBorders();
}

ButtonPtr LibraryPanel::kindButton(std::string_view kind) const {
    return child<Button>(std::string(kind));
}

DisplayObjectPtr LibraryPanel::border(std::string_view kind) const {
    auto button = kindButton(kind);
    // The six frames share one name, so the search starts at the kind's own button.
    return button ? button->findDescendant("border") : nullptr;
}

void LibraryPanel::hideBorders() const {
    for (const LibraryKind& kind : kLibraryKinds)
        if (auto frame = border(kind.button)) frame->visible = false;
}

} // namespace tribolan
