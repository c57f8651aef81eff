#pragma once
// DateTime: a local wall-clock date and time to the second, without a time zone.
// Ordered in time; converts to and from the texts the database and server use.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace tribolan {

struct DateTime {
    int year = 1970;
    int month = 1; ///< 1-12
    int day = 1;   ///< 1-31
    int hour = 0;  ///< 0-23
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;

    /// "YYYY-MM-DD HH:MM:SS" (four-digit year, other parts two digits, 24-hour clock).
    std::string toIsoString() const;
    /// Reads "YYYY-M-D H:M:S", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" or a date
    /// alone; parts may have one or two digits. Nothing for anything else or an
    /// impossible date.
    static std::optional<DateTime> parse(const std::string& text);

    /// The local time of a moment given in milliseconds since 1970-01-01 UTC.
    static DateTime fromEpochMillisLocal(int64_t epochMs);
    /// The moment (ms since 1970 UTC) of this local time.
    int64_t toEpochMillisLocal() const;
};

} // namespace tribolan
