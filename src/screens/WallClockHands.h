#pragma once
// WallClockHands: where the hands of an office wall clock point at a time of day, in
// degrees clockwise from twelve. The minute hand jumps from minute to minute; the hour
// hand creeps with the minutes, so at half past three it stands half-way to four.

#include "platform/time/DateTime.h"

#include <cstdint>

namespace tribolan {

struct WallClockHands {
    float hour = 0;
    float minute = 0;

    static constexpr WallClockHands at(int hour, int minute) {
        return {30.0f * (hour % 12) + 0.5f * minute, 6.0f * minute};
    }
    static constexpr WallClockHands at(const DateTime& time) { return at(time.hour, time.minute); }
    /// Milliseconds from this moment to the next whole minute (1 to 60000).
    static constexpr int64_t msToNextMinute(int64_t epochMillis) {
        const int64_t into = ((epochMillis % 60000) + 60000) % 60000;
        return 60000 - into;
    }
};

} // namespace tribolan
