#pragma once
// QueueItem: one slot of the case queue (`first` to `fourth` of the strip). Its layout
// gives the background `btBg`, the countdown `clock` and the icon holder `objType` with
// `doorImg`, `emailImg`, `phoneImg` and `managerImg`. Frame 1 of its timeline is the
// free slot; from frame 2 on runs the animation of a waiting case, whose second frame
// starts the slot's clock (8,400 ms). When the timeline comes back to frame 1 the
// slot stops there and announces it: the case it held is gone.
//
// Raises (on itself): END_ANIMATION_ITEM_QUEUE whenever the timeline reaches frame 1.

#include "game/CountdownClock.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

#include <array>

namespace tribolan {

class QueueItem : public Clip, public LayoutAware {
public:
    /// How long the slot's clock counts, from the animation's second frame.
    static constexpr int kClockMs = 8400;

    void onLayoutBuilt() override;

    /// Shows the channel's icon (door 0, e-mail 1, phone 2, manager 3) and remembers the
    /// channel; any other value only hides the icons.
    void chooseTypeItem(int channel);
    /// Hides the four icons.
    void clearOthers();
    /// The channel of the case shown (0 until first set).
    int currentObj() const { return currentObj_; }

    const CountdownClockPtr& clock() const { return clock_; }
    /// The icon of a channel (nullptr when the layout lacks it).
    DisplayObjectPtr icon(int channel) const;

private:
    CountdownClockPtr clock_;
    std::array<DisplayObjectPtr, 4> icons_{};
    int currentObj_ = 0;
};

using QueueItemPtr = std::shared_ptr<QueueItem>;

} // namespace tribolan
