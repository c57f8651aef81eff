/*
 * Turns the two hands to the local time and, while on the stage, keeps one delay pending that
 * repeats this at the next whole minute.
 */
#include "screens/MenuWallClock.h"

#include "platform/layout/LayoutRequirements.h"
#include "platform/time/Clock.h"
#include "screens/WallClockHands.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("MenuWallClock", {"hourHand", "minuteHand"});
} // namespace

MenuWallClock::MenuWallClock(Clock& clock, Scheduler& scheduler)
    : clock_(clock), scheduler_(scheduler) {
    (void)kDeclared;
}

// A hand missing from the layout stays null, and showTime() skips it. Leaving the stage drops the
// pending delay, which ends the chain until the clock is added again.
void MenuWallClock::onLayoutBuilt() {
    hourHand_ = getChildByName("hourHand");
    minuteHand_ = getChildByName("minuteHand");
    stageListeners_ += addEventListener(events::ADDED_TO_STAGE, [this](const Event&) {
        showTime();
        waitForNextMinute();
    });
    stageListeners_ +=
        addEventListener(events::REMOVED_FROM_STAGE, [this](const Event&) { nextMinute_.reset(); });
}

void MenuWallClock::showTime() {
    const WallClockHands hands = WallClockHands::at(clock_.localNow());
    if (hourHand_) hourHand_->rotation = hands.hour;
    if (minuteHand_) minuteHand_->rotation = hands.minute;
}

// The wait is worked out afresh from the current time, so a late callback does not push the later
// ones back: after one that ran 200 ms late, the next wait is about 59,800 ms.
void MenuWallClock::waitForNextMinute() {
    nextMinute_ = scheduler_.delay(WallClockHands::msToNextMinute(clock_.epochMillis()), [this] {
        showTime();
        waitForNextMinute();
    });
}

} // namespace tribolan
