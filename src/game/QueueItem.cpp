/*
 * A queue slot driven by its own timeline: frame scripts start the clock when the animation begins
 * and stop the clip when it is back at frame 1. The end event raised there lets the owner empty
 * the slot. Icons are switched apart from the timeline.
 */
#include "game/QueueItem.h"

#include "core/Constants.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {

// The order is the channel number, which chooseTypeItem uses as an index.
constexpr std::array<const char*, 4> kIconNames = {"doorImg", "emailImg", "phoneImg", "managerImg"};
const bool kDeclared =
    LayoutRequirements::declare("QueueItem", {"clock", "objType/doorImg", "objType/emailImg",
                                              "objType/phoneImg", "objType/managerImg"});

} // namespace

void QueueItem::onLayoutBuilt() {
    clock_ = std::dynamic_pointer_cast<CountdownClock>(findDescendant("clock"));
    auto holder = std::dynamic_pointer_cast<Container>(findDescendant("objType"));
    for (size_t c = 0; c < icons_.size(); ++c)
        icons_[c] = holder ? holder->getChildByName(kIconNames[c]) : nullptr;
    clearOthers();
    addFrameScript(1, [](Clip& clip) {
        clip.stop();
        clip.dispatchEvent(Constants::END_ANIMATION_ITEM_QUEUE);
    });
    addFrameScript(2, [this](Clip&) {
        if (clock_) clock_->playClock(kClockMs);
    });
}

// Icons are hidden first so that at most one shows. An invalid channel leaves `currentObj_` at its
// earlier value.
void QueueItem::chooseTypeItem(int channel) {
    clearOthers();
    if (channel < 0 || channel >= static_cast<int>(icons_.size())) return;
    currentObj_ = channel;
    if (auto shown = icons_[static_cast<size_t>(channel)]) shown->visible = true;
}

void QueueItem::clearOthers() {
    for (auto& icon : icons_)
        if (icon) icon->visible = false;
}

DisplayObjectPtr QueueItem::icon(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(icons_.size())) return nullptr;
    return icons_[static_cast<size_t>(channel)];
}

} // namespace tribolan
