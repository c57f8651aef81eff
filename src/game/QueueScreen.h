#pragma once
// QueueScreen: the level screen's `queue`, the strip of the four queue slots `first`,
// `second`, `third` and `fourth` (slot index 0 to 3), drawn at the top right of the
// office. It only runs its slots; the queue controller decides what they hold.

#include "game/QueueItem.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"

#include <array>

namespace tribolan {

class QueueScreen : public Container, public LayoutAware {
public:
    static constexpr int kSlots = 4;

    void onLayoutBuilt() override;
    /// The scheduler the slots' clocks count on.
    void attach(Scheduler& scheduler);

    /// Plays the slot's animation from where it stands and gives it the channel's icon.
    /// An index outside 0 to 3 does nothing.
    void chooseTypeItem(int slot, int channel);
    /// Plays the slot's animation; an index outside 0 to 3 does nothing.
    void playX(int slot);

    /// The slot of that index (nullptr outside 0 to 3, or when the layout lacks it).
    QueueItemPtr item(int slot) const;

private:
    std::array<QueueItemPtr, kSlots> items_{};
};

using QueueScreenPtr = std::shared_ptr<QueueScreen>;

} // namespace tribolan
