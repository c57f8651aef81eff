/*
 * Looks up the scroll pane and the button once the layout is built, after declaring their paths
 * during static initialisation.
 */
#include "game/FeedBackTextScreen.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare(
    "FeedBackTextScreen", {"questionAcptConteiner/spane", "btOk", "btOk/btBg/btText/btText"});

FeedBackTextScreen::FeedBackTextScreen(Scheduler* scheduler) : entrance_(*this, scheduler) {}

void FeedBackTextScreen::onLayoutBuilt() {
    // A piece of another class makes the cast null, so pane() and btOk() can return null.
    pane_ = std::dynamic_pointer_cast<ScrollPane>(
        InstancePath::find(shared_from_this(), "questionAcptConteiner/spane"));
    ok_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btOk"));
}

} // namespace tribolan
