/*
 * After the layout is built, the screen finds its scroll pane by path and its two buttons by name
 * and keeps them; `pane_` stays null when the object found is no ScrollPane.
 */
#include "game/QuestionScreen.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare(
    "QuestionScreen", {"questionConteiner/spane", "btReview", "btBack"});

QuestionScreen::QuestionScreen(Scheduler* scheduler) : entrance_(*this, scheduler) {}

void QuestionScreen::onLayoutBuilt() {
    pane_ = std::dynamic_pointer_cast<ScrollPane>(
        InstancePath::find(shared_from_this(), "questionConteiner/spane"));
    review_ = findDescendant("btReview");
    back_ = findDescendant("btBack");
}

} // namespace tribolan
