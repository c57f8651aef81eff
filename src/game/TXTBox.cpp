#include "game/TXTBox.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared =
    LayoutRequirements::declare("TXTBox", {"title", "btClose", "questionAcptConteiner/spane"});

void TXTBox::onLayoutBuilt() {
    title_ = std::dynamic_pointer_cast<TextField>(findDescendant("title"));
    close_ = std::dynamic_pointer_cast<Button>(findDescendant("btClose"));
    if (close_)
        closeTap_ =
            close_->addEventListener(events::CLICK, [this](const Event&) { closeOverlay(); });
    pane_ = std::dynamic_pointer_cast<ScrollPane>(
        InstancePath::find(shared_from_this(), "questionAcptConteiner/spane"));
}

} // namespace tribolan
