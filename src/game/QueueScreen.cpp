/*
 * Finds the four slots by name and passes play, icon and clock requests on to them. A slot missing
 * from the layout is logged and stays null, and requests for it do nothing.
 */
#include "game/QueueScreen.h"

#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {

constexpr std::array<const char*, QueueScreen::kSlots> kSlotNames = {"first", "second", "third",
                                                                     "fourth"};
const bool kDeclared =
    LayoutRequirements::declare("QueueScreen", {"first", "second", "third", "fourth"});

} // namespace

void QueueScreen::onLayoutBuilt() {
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i] = std::dynamic_pointer_cast<QueueItem>(getChildByName(kSlotNames[i]));
        if (!items_[i])
            TraceLog::write(std::string("QueueScreen: no queue slot '") + kSlotNames[i] + "'");
    }
}

// Slots must already be bound by onLayoutBuilt, or no clock gets the scheduler.
void QueueScreen::attach(Scheduler& scheduler) {
    for (auto& slot : items_)
        if (slot && slot->clock()) slot->clock()->attach(scheduler);
}

void QueueScreen::chooseTypeItem(int slot, int channel) {
    auto target = item(slot);
    if (!target) return;
    target->play();
    target->chooseTypeItem(channel);
}

void QueueScreen::playX(int slot) {
    if (auto target = item(slot)) target->play();
}

// The range check serves the other methods too: chooseTypeItem with slot -1, the controller's sign
// of a full queue, gets null and stops.
QueueItemPtr QueueScreen::item(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return items_[static_cast<size_t>(slot)];
}

} // namespace tribolan
