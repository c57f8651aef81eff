#include "platform/time/Timer.h"

namespace tribolan {

Timer::Timer(Scheduler& scheduler, int64_t delayMs, int repeatCount)
    : scheduler_(scheduler), delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
    *alive_ = false;
}

void Timer::setDelay(int64_t ms) {
    delay_ = ms;
    if (running_) schedule(scheduler_.now());
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    schedule(scheduler_.now());
}

void Timer::stop() {
    running_ = false;
    pending_.reset();
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::schedule(int64_t from) {
    // A zero delay still waits at least a millisecond, so a tick can never loop on itself.
    nextAt_ = from + (delay_ < 1 ? 1 : delay_);
    pending_ = scheduler_.delayUntil(nextAt_, [this] { fire(); });
}

void Timer::fire() {
    if (!running_) return;
    ++currentCount_;
    const bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    if (last)
        running_ = false;
    else
        schedule(nextAt_); // from the due time, not from now: no drift on late frames
    // A listener may stop, restart or even destroy this timer.
    std::weak_ptr<bool> alive = alive_;
    dispatchEvent(events::TIMER);
    if (last && !alive.expired() && !running_) dispatchEvent(events::TIMER_COMPLETE);
}

} // namespace tribolan
