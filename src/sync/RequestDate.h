#pragma once
// RequestDate: the date form of the question requests: "MM/DD/YYYY hh:mm:ssAM", two
// digits everywhere but the year, the 12-hour clock, and AM or PM right after the
// seconds. The stored wall-clock time is written unchanged; with no date at all, the
// start of 1970 UTC is written in the device's time zone.

#include "platform/time/DateTime.h"

#include <optional>
#include <string>

namespace tribolan {

class RequestDate {
public:
    static std::string format(const DateTime& local);
    static std::string format(const std::optional<DateTime>& lastPlay);
};

} // namespace tribolan
