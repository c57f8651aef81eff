/*
 * Searches the tree depth first from the front and stops at the first overlay that reports it
 * closed something.
 */
#include "platform/display/ClosableOverlay.h"

namespace tribolan {

bool ClosableOverlay::closeTopmost(const Container& root) {
    // A copy: closing removes the overlay from its parent.
    const std::vector<DisplayObjectPtr> children = root.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DisplayObjectPtr& child = *it;
        // A hidden or fully transparent child is skipped with its whole subtree, so nothing inside
        // it is closed.
        if (!child->visible || child->alpha <= 0) continue;
        if (auto* nested = dynamic_cast<const Container*>(child.get()))
            if (closeTopmost(*nested)) return true;
        if (auto* overlay = dynamic_cast<ClosableOverlay*>(child.get()))
            if (overlay->closeOverlay()) return true;
    }
    return false;
}

} // namespace tribolan
