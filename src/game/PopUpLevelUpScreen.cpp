/*
 * Finds the popup's cost field and two buttons once the layout is built; a part that is absent or
 * of another type stays null, and the cost methods allow for that.
 */
#include "game/PopUpLevelUpScreen.h"

#include "platform/layout/LayoutRequirements.h"

#include <cmath>

namespace tribolan {

static const bool declared =
    LayoutRequirements::declare("PopUpLevelUpScreen", {"cost", "btAccept", "btReject"});

PopUpLevelUpScreen::PopUpLevelUpScreen(Scheduler* scheduler) : entrance_(*this, scheduler) {}

void PopUpLevelUpScreen::onLayoutBuilt() {
    cost_ = std::dynamic_pointer_cast<TextField>(findDescendant("cost"));
    accept_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btAccept"));
    reject_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btReject"));
}

void PopUpLevelUpScreen::setCost(double cost) {
    if (!cost_) return;
    const double whole = std::round(cost);
    // A whole cost is written without decimals, 1500.0 as 1500; any other gets std::to_string's
    // six, so 12.5 becomes 12.500000.
    cost_->setText(whole == cost ? std::to_string(static_cast<long long>(whole))
                                 : std::to_string(cost));
}

std::string PopUpLevelUpScreen::costText() const {
    return cost_ ? cost_->text() : "";
}

} // namespace tribolan
