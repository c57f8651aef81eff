#pragma once
// LibraryPanel: the reference library of the open case at the right edge of the office:
// one button per kind of material (`PDF`, `DOC`, `YOU`, `PPT`, `TXT`, `IMG`), each with
// its highlight frame `border`, shown while that kind's list is open. The list itself
// (an ExpandedPanel) is added to the panel by the LibraryController. The panel has no
// close button; the back key asks its owner to close it (an open list first).

#include "game/LibraryOverlay.h"
#include "platform/display/Button.h"
#include "platform/layout/LayoutAware.h"

#include <string_view>

namespace tribolan {

class LibraryPanel : public Container, public LayoutAware, public LibraryOverlay {
public:
    void onLayoutBuilt() override;
    /// The kind's button (nullptr when the layout has none of that name).
    ButtonPtr kindButton(std::string_view kind) const;
    /// The kind button's highlight frame.
    DisplayObjectPtr border(std::string_view kind) const;
    void hideBorders() const;
};

using LibraryPanelPtr = std::shared_ptr<LibraryPanel>;

} // namespace tribolan
