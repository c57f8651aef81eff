#pragma once
// CountdownClock: the eight-segment clock of a call indicator and a queue slot
// (`clock`, segments `pieces.p1` to `p8`). playClock(total) lights one segment every
// total / 8 ms; after the eighth tick every segment goes dark again, so the player sees
// seven segments light up one after another and then the clock clear. The clock only
// shows time: it tells the game nothing.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Timer.h"

#include <array>
#include <memory>

namespace tribolan {

class CountdownClock : public Clip, public LayoutAware {
public:
    static constexpr int kSegments = 8;

    void onLayoutBuilt() override;
    /// The scheduler the countdown runs on (set by the owner of the indicator).
    void attach(Scheduler& scheduler) { scheduler_ = &scheduler; }

    /// Starts a countdown of that many milliseconds from no segment lit.
    void playClock(int totalMs);
    /// Stops the countdown and darkens every segment.
    void resetTimer();
    /// Segments lit now (tests and the automation).
    int litSegments() const;
    bool counting() const { return timer_ && timer_->running(); }

private:
    void refreshClock();
    void finish();
    void darkenAll();

    Scheduler* scheduler_ = nullptr;
    std::array<DisplayObjectPtr, kSegments> clArray_{};
    std::unique_ptr<Timer> timer_;
    Subscriptions timerEvents_;
};

using CountdownClockPtr = std::shared_ptr<CountdownClock>;

} // namespace tribolan
