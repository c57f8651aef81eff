/*
 * Writes a DateTime's fields as the date text of the question requests.
 */
#include "sync/RequestDate.h"

#include <cstdio>

namespace tribolan {

std::string RequestDate::format(const DateTime& d) {
    // Hours 0 and 12 both become 12, told apart by AM and PM; 15 becomes 03 PM.
    int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d%s", d.month, d.day, d.year,
                  hour12, d.minute, d.second, d.hour < 12 ? "AM" : "PM");
    return buf;
}

std::string RequestDate::format(const std::optional<DateTime>& lastPlay) {
    return format(lastPlay ? *lastPlay : DateTime::fromEpochMillisLocal(0));
}

} // namespace tribolan
