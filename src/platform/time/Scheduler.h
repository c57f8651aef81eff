#pragma once
// Scheduler: the timers of the game, driven by one Clock. update() (once per frame)
// fires every one-shot delay and timer tick that is due, in time order (ties in the
// order they were set up); frame callbacks run on each frame. All are held through
// handles that cancel themselves when dropped, so nothing fires into a disposed
// controller.

#include "platform/time/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tribolan {

class Scheduler;

/// Cancels its delay or frame callback on reset() or destruction.
class ScheduleHandle {
public:
    ScheduleHandle() = default;
    ScheduleHandle(std::weak_ptr<Scheduler*> owner, uint64_t id)
        : owner_(std::move(owner)), id_(id) {}
    ~ScheduleHandle() { reset(); }
    ScheduleHandle(ScheduleHandle&& o) noexcept { *this = std::move(o); }
    ScheduleHandle& operator=(ScheduleHandle&& o) noexcept;
    ScheduleHandle(const ScheduleHandle&) = delete;
    ScheduleHandle& operator=(const ScheduleHandle&) = delete;

    void reset();
    /// True while the delay has not fired (or the frame callback is installed).
    bool pending() const;

private:
    std::weak_ptr<Scheduler*> owner_;
    uint64_t id_ = 0;
};

class Scheduler {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Clock& clock() const { return clock_; }
    int64_t now() const { return clock_.millis(); }

    /// Runs fn once, ms from now (0: at the next update).
    [[nodiscard]] ScheduleHandle delay(int64_t ms, std::function<void()> fn);
    /// Runs fn once when the clock reaches this time (already past: at the next update).
    [[nodiscard]] ScheduleHandle delayUntil(int64_t atMs, std::function<void()> fn);
    /// Runs fn on every frame (each update) until the handle is dropped.
    [[nodiscard]] ScheduleHandle onFrame(std::function<void()> fn);

    /// Fires what is due now; then the frame callbacks. Exceptions are logged.
    void update();

    /// Time of the earliest pending delay, or -1 when none (for "wait" bounds).
    int64_t nextDue() const;
    size_t pendingCount() const;

    // Used by Timer and ScheduleHandle.
    uint64_t addDue(int64_t at, std::function<void()> fn);
    void cancel(uint64_t id);
    bool isPending(uint64_t id) const;

private:
    struct Entry {
        int64_t at;
        std::function<void()> fn;
        bool everyFrame;
    };
    Clock& clock_;
    std::shared_ptr<Scheduler*> self_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Entry> entries_;
};

} // namespace tribolan
