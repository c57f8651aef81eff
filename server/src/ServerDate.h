#pragma once
// ServerDate: a wall-clock date and time to the second, with no time zone (the server stores
// and compares dates as they are written, as the game does).
//
// Forms it reads and writes:
//  - stored form "2015-03-07 21:05:09" (zero-padded, so text order is time order);
//  - reply form "3/7/2015 9:05:09 PM" (month, day and hour without leading zeros, 12-hour
//    clock, a blank before AM or PM), the form of DT_INSERT and DT_EDIT sent to the game;
//  - request form "03/07/2015 09:05:09PM", as the game sends `date` (also read with a blank
//    before AM or PM, and with one-digit fields).

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

class ServerDate {
public:
    /// 1970-01-01 00:00:00.
    ServerDate() = default;
    /// Throws std::invalid_argument for a date or time that does not exist.
    ServerDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    /// The current local wall-clock time.
    static ServerDate now();

    /// Reads the request or reply form (12-hour clock, blank before AM/PM optional) or the
    /// stored form; none for anything else.
    static std::optional<ServerDate> parse(std::string_view text);
    /// Reads the stored form "YYYY-MM-DD HH:MM:SS" only.
    static std::optional<ServerDate> parseStored(std::string_view text);

    std::string toStored() const;
    std::string toReplyForm() const;
    std::string toRequestForm() const;

    /// This date moved by a number of seconds (negative: earlier).
    ServerDate plusSeconds(long long seconds) const;

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }

    auto operator<=>(const ServerDate&) const = default;

private:
    int year_ = 1970;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

} // namespace tribolan::server
