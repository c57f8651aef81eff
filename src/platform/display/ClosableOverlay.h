#pragma once
// ClosableOverlay: a piece laid over a screen that the back key closes (a panel, a text
// box) before the game asks whether to leave. A screen asks the overlays it holds,
// the topmost first (closeTopmost); a panel that holds a closable list closes the list
// before itself when it asks its own children the same way.

#include "platform/display/Container.h"

namespace tribolan {

class ClosableOverlay {
public:
    virtual ~ClosableOverlay() = default;
    /// Closes the overlay (or the topmost part of it); false when nothing was open.
    virtual bool closeOverlay() = 0;

    /// Closes the topmost shown overlay inside `root` (root itself not included): front
    /// to back, an overlay's own overlays before it. True when one closed.
    static bool closeTopmost(const Container& root);
};

} // namespace tribolan
