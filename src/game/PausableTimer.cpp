/*
 * Wraps one scheduler timer and draws a new interval from the delay function at construction and
 * at each start; a missing function gives an interval of 0.
 */
#include "game/PausableTimer.h"

namespace tribolan {

PausableTimer::PausableTimer(Scheduler& scheduler, DelayFunction initTimer, int repeatCount)
    : initTimer_(std::move(initTimer)),
      timer_(scheduler, initTimer_ ? initTimer_() : 0, repeatCount) {}

void PausableTimer::start() {
    // A new delay on a running timer restarts its wait from now.
    timer_.setDelay(initTimer_ ? initTimer_() : 0);
    timer_.start();
}

void PausableTimer::pauseTimer() {
    timer_.stop();
    remainingTime_ = timer_.delay();
}

void PausableTimer::unpauseTimer() {
    start();
    // Must follow start(), which has just overwritten the delay with a newly drawn one.
    timer_.setDelay(remainingTime_);
}

ListenerHandle PausableTimer::onTick(std::function<void()> handler) {
    return timer_.addEventListener(events::TIMER,
                                   [handler = std::move(handler)](const Event&) { handler(); });
}

} // namespace tribolan
