/*
 * Drives the segments from a timer that ticks once per segment: each tick lights the segment
 * matching the tick count, and completion darkens them all. A scheduler must be attached before
 * playClock, which may be called again at any point to start over.
 */
#include "game/CountdownClock.h"

#include "platform/log/TraceLog.h"

namespace tribolan {

void CountdownClock::onLayoutBuilt() {
    auto pieces = std::dynamic_pointer_cast<Container>(findDescendant("pieces"));
    for (int i = 0; i < kSegments; ++i)
        clArray_[i] = pieces ? pieces->getChildByName("p" + std::to_string(i + 1)) : nullptr;
    darkenAll();
}

void CountdownClock::playClock(int totalMs) {
    resetTimer();
    if (!scheduler_) {
        TraceLog::write("CountdownClock: no scheduler attached; the clock stays dark");
        return;
    }
    // Integer division drops the remainder: 10000 ms gives ticks of 1250 ms, and 10003 ms gives
    // the same.
    timer_ = std::make_unique<Timer>(*scheduler_, totalMs / kSegments, kSegments);
    timerEvents_ +=
        timer_->addEventListener(events::TIMER, [this](const Event&) { refreshClock(); });
    timerEvents_ +=
        timer_->addEventListener(events::TIMER_COMPLETE, [this](const Event&) { finish(); });
    timer_->start();
}

void CountdownClock::refreshClock() {
    const int k = timer_ ? timer_->currentCount() : 0;
    // Counts start at 1 and the array at 0, so tick 3 lights clArray_[2]; a segment missing from
    // the layout is passed over.
    if (k >= 1 && k <= kSegments && clArray_[k - 1]) clArray_[k - 1]->alpha = 1;
}

void CountdownClock::finish() {
    // Called from the timer's own dispatch: stop listening, keep the timer object alive.
    timerEvents_.clear();
    if (timer_) timer_->reset();
    darkenAll();
}

// Destroys the timer, which finish must not do while that timer is still dispatching.
void CountdownClock::resetTimer() {
    timerEvents_.clear();
    timer_.reset();
    darkenAll();
}

void CountdownClock::darkenAll() {
    for (auto& segment : clArray_)
        if (segment) segment->alpha = 0;
}

int CountdownClock::litSegments() const {
    int lit = 0;
    for (const auto& segment : clArray_)
        if (segment && segment->alpha > 0) ++lit;
    return lit;
}

} // namespace tribolan
