#pragma once
// Clock: the one time source. Milliseconds since program start drive timers and clip
// frames; the local wall-clock date-time drives the new-day rule and the stored
// dates. The program uses SystemClock; tests use VirtualClock and advance it by hand.

#include "platform/time/DateTime.h"

#include <chrono>
#include <cstdint>

namespace tribolan {

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since the program (or the virtual clock) started.
    virtual int64_t millis() const = 0;
    /// Milliseconds since 1970-01-01 UTC.
    virtual int64_t epochMillis() const = 0;
    /// The local date and time now.
    DateTime localNow() const { return DateTime::fromEpochMillisLocal(epochMillis()); }
};

class SystemClock : public Clock {
public:
    SystemClock();
    int64_t millis() const override;
    int64_t epochMillis() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

/// A clock that moves only when told. Starts at 0 ms, on a fixed local date-time.
class VirtualClock : public Clock {
public:
    VirtualClock();
    int64_t millis() const override { return millis_; }
    int64_t epochMillis() const override { return epochAtStart_ + millis_; }

    void advance(int64_t ms) { millis_ += ms; }
    /// Moves the wall clock so that localNow() reads this local time (millis() stays).
    void setLocalNow(const DateTime& local);

private:
    int64_t millis_ = 0;
    int64_t epochAtStart_ = 0;
};

} // namespace tribolan
