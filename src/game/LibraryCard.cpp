/*
 * Finds the shared parts once the layout is built and sends the button's click to closeOverlay();
 * a part not found stays null.
 */
#include "game/LibraryCard.h"

#include "platform/layout/InstancePath.h"

namespace tribolan {

void LibraryCard::onLayoutBuilt() {
    close_ = std::dynamic_pointer_cast<Button>(findDescendant("btClose"));
    if (close_)
        closeTap_ =
            close_->addEventListener(events::CLICK, [this](const Event&) { closeOverlay(); });
    pane_ = std::dynamic_pointer_cast<ScrollPane>(
        InstancePath::find(shared_from_this(), "questionAcptConteiner/spane"));
}

} // namespace tribolan
