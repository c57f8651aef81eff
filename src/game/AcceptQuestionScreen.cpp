/*
 * Registers the layout names the accept screen requires and, once the layout is built, fetches its
 * title, report pane and three decision buttons by name.
 */
#include "game/AcceptQuestionScreen.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared = LayoutRequirements::declare(
    "AcceptQuestionScreen",
    {"titleAcceptQ", "questionAcptConteiner/spane", "btAccept", "btAccept/btBg/btText/btText",
     "btReject", "btReject/btBg/btText/btText", "btSkip", "btLike", "btDislike", "thanksTextBox"});

AcceptQuestionScreen::AcceptQuestionScreen(Scheduler* scheduler) : entrance_(*this, scheduler) {}

// A piece whose type differs from the one expected leaves its pointer null, so users of the
// getters test them first, as CaseKeys does before pressing a button.
void AcceptQuestionScreen::onLayoutBuilt() {
    auto self = shared_from_this();
    title_ = std::dynamic_pointer_cast<TextField>(findDescendant("titleAcceptQ"));
    pane_ = std::dynamic_pointer_cast<ScrollPane>(
        InstancePath::find(self, "questionAcptConteiner/spane"));
    accept_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btAccept"));
    reject_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btReject"));
    skip_ = std::dynamic_pointer_cast<DynamicButton>(findDescendant("btSkip"));
}

} // namespace tribolan
