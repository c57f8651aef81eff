#pragma once
// NewDayRule: whether a new working day has begun since the last daily reset. Only
// clock times take part, never dates: hours before 08:00 count as 24 to 31 (the end
// of the previous day), and a new day begins 8 clock hours after the last reset.

#include "platform/time/DateTime.h"

namespace tribolan {

class NewDayRule {
public:
    static bool isNewDay(const DateTime& now, const DateTime& lastReset) {
        int h = now.hour < 8 ? now.hour + 24 : now.hour;
        int diff = h - lastReset.hour;
        return (diff == 8 && now.minute >= lastReset.minute) || diff > 8;
    }
};

} // namespace tribolan
