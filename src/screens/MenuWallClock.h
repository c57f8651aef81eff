#pragma once
// MenuWallClock: the clock on the wall of the menu's office, showing the time of the
// player's day. Its hands (`hourHand`, `minuteHand`, turning about the clock's centre)
// are set when it comes onto the stage and then once at each whole minute, so between
// minutes it gives the renderer nothing to draw. Off the stage it waits for nothing.

#include "platform/display/Container.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"

namespace tribolan {

class Clock;

class MenuWallClock : public Container, public LayoutAware {
public:
    MenuWallClock(Clock& clock, Scheduler& scheduler);
    void onLayoutBuilt() override;

    /// Sets the hands to the clock's local time now.
    void showTime();

private:
    void waitForNextMinute();

    Clock& clock_;
    Scheduler& scheduler_;
    DisplayObjectPtr hourHand_, minuteHand_;
    Subscriptions stageListeners_;
    ScheduleHandle nextMinute_;
};

} // namespace tribolan
