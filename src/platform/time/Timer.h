#pragma once
// Timer: a repeating timer on the Scheduler, like a display-list timer: a delay in
// milliseconds, a repeat count (0: for ever), a running flag and the count of ticks
// so far. start() begins counting the delay from now; stop() halts it keeping the
// count; reset() halts it and clears the count. After repeatCount ticks it stops and
// raises timerComplete.
//
// Raises: timer (each tick), timerComplete (after the last tick).

#include "platform/events/EventDispatcher.h"
#include "platform/time/Scheduler.h"

namespace tribolan {

class Timer : public EventDispatcher {
public:
    Timer(Scheduler& scheduler, int64_t delayMs, int repeatCount = 0);
    ~Timer() override;

    int64_t delay() const { return delay_; }
    /// Changes the delay; a running timer restarts its current wait with it.
    void setDelay(int64_t ms);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count; }
    int currentCount() const { return currentCount_; }
    bool running() const { return running_; }

    void start();
    void stop();
    void reset();

private:
    void schedule(int64_t from);
    void fire();

    Scheduler& scheduler_;
    int64_t delay_;
    int repeatCount_;
    int currentCount_ = 0;
    bool running_ = false;
    int64_t nextAt_ = 0; ///< when the pending tick is due; ticks keep their rhythm
    ScheduleHandle pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tribolan
