/*
 * Reads date texts into checked date-time values, writes them back in three forms and shifts them
 * by seconds. Both readers walk the text with one position that readNumber and readChar move
 * forward, then pass six integers to makeDate, which gives none for an impossible date. The
 * constructor makes the same two checks but throws. Calendar rules and day arithmetic come from
 * std::chrono, and only now() depends on the machine's time zone.
 */
#include "ServerDate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace tribolan::server {
namespace {

// Reads 1 to maxDigits decimal digits at pos; none when there is no digit.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    std::size_t start = pos;
    int value = 0;
    // The digit limit also bounds the value: the callers ask for at most 4 digits, so int cannot
    // overflow. A longer run is left unread, as in "20155-", where 2015 is taken and the next
    // readChar fails on the second 5.
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return value;
}

bool readChar(std::string_view text, std::size_t& pos, char expected) {
    // pos moves only on a match, so after a failed try the caller can test another character at
    // the same place.
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool validDate(int year, int month, int day) {
    using namespace std::chrono;
    // The year bounds keep years within the four digits of the stored form. ok() knows month
    // lengths and leap years, so 2015-02-29 fails and 2016-02-29 passes.
    return year >= 1 && year <= 9999 &&
           year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                          std::chrono::day{unsigned(day)}}
               .ok();
}

bool validTime(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<ServerDate> makeDate(int year, int month, int day, int hour, int minute, int second) {
    // Checked before constructing, so a bad text gives none instead of the constructor's
    // exception.
    if (!validDate(year, month, day) || !validTime(hour, minute, second)) return std::nullopt;
    return ServerDate(year, month, day, hour, minute, second);
}

// "M/D/YYYY h:mm:ss[ ]AM|PM"
std::optional<ServerDate> parseTwelveHour(std::string_view text) {
    std::size_t pos = 0;
    auto month = readNumber(text, pos, 2);
    if (!month || !readChar(text, pos, '/')) return std::nullopt;
    auto day = readNumber(text, pos, 2);
    if (!day || !readChar(text, pos, '/')) return std::nullopt;
    auto year = readNumber(text, pos, 4);
    if (!year || !readChar(text, pos, ' ')) return std::nullopt;
    // One blank was required above; further ones are skipped here.
    while (readChar(text, pos, ' ')) {
    }
    auto hour = readNumber(text, pos, 2);
    if (!hour || !readChar(text, pos, ':')) return std::nullopt;
    auto minute = readNumber(text, pos, 2);
    if (!minute || !readChar(text, pos, ':')) return std::nullopt;
    auto second = readNumber(text, pos, 2);
    if (!second) return std::nullopt;
    // May match nothing, which lets "09:05:09PM" and "9:05:09 PM" both through.
    while (readChar(text, pos, ' ')) {
    }
    // The whole rest must be the marker, so trailing text or mixed case such as "Pm" is refused.
    std::string_view period = text.substr(pos);
    bool pm;
    if (period == "PM" || period == "pm") {
        pm = true;
    } else if (period == "AM" || period == "am") {
        pm = false;
    } else {
        return std::nullopt;
    }
    // Must come before the modulo, which would turn 13 into a valid 1.
    if (*hour < 1 || *hour > 12) return std::nullopt;
    // 12 counts as 0 here: 12 AM gives 0, 12 PM gives 12 and 9 PM gives 21.
    int hour24 = *hour % 12 + (pm ? 12 : 0);
    return makeDate(*year, *month, *day, hour24, *minute, *second);
}

} // namespace

ServerDate::ServerDate(int year, int month, int day, int hour, int minute, int second)
    : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {
    if (!validDate(year, month, day) || !validTime(hour, minute, second)) {
        throw std::invalid_argument("no such date or time");
    }
}

ServerDate ServerDate::now() {
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0. tm_sec can be 60 in a leap second, which the
    // constructor would refuse, so it is held at 59.
    return ServerDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, std::min(local.tm_sec, 59));
}

std::optional<ServerDate> ServerDate::parse(std::string_view text) {
    text = trim(text);
    if (text.find('/') != std::string_view::npos) return parseTwelveHour(text);
    return parseStored(text);
}

std::optional<ServerDate> ServerDate::parseStored(std::string_view text) {
    // Repeated for callers that come here directly and not through parse.
    text = trim(text);
    std::size_t pos = 0;
    auto year = readNumber(text, pos, 4);
    if (!year || !readChar(text, pos, '-')) return std::nullopt;
    auto month = readNumber(text, pos, 2);
    if (!month || !readChar(text, pos, '-')) return std::nullopt;
    auto day = readNumber(text, pos, 2);
    if (!day || !(readChar(text, pos, ' ') || readChar(text, pos, 'T'))) return std::nullopt;
    auto hour = readNumber(text, pos, 2);
    if (!hour || !readChar(text, pos, ':')) return std::nullopt;
    auto minute = readNumber(text, pos, 2);
    if (!minute || !readChar(text, pos, ':')) return std::nullopt;
    auto second = readNumber(text, pos, 2);
    // Unread characters make the text invalid. Short fields do pass: "2015-3-7 1:2:3" is read, and
    // toStored() pads it.
    if (!second || pos != text.size()) return std::nullopt;
    return makeDate(*year, *month, *day, *hour, *minute, *second);
}

std::string ServerDate::toStored() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year_, month_, day_, hour_,
                  minute_, second_);
    return text;
}

std::string ServerDate::toReplyForm() const {
    // Reverses the hour step of parseTwelveHour: 0 and 12 both show as 12, 21 as 9.
    int hour12 = hour_ % 12 == 0 ? 12 : hour_ % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", month_, day_, year_, hour12,
                  minute_, second_, hour_ < 12 ? "AM" : "PM");
    return text;
}

std::string ServerDate::toRequestForm() const {
    int hour12 = hour_ % 12 == 0 ? 12 : hour_ % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d%s", month_, day_, year_, hour12,
                  minute_, second_, hour_ < 12 ? "AM" : "PM");
    return text;
}

ServerDate ServerDate::plusSeconds(long long seconds) const {
    using namespace std::chrono;
    sys_days days{year_month_day{std::chrono::year{year_}, std::chrono::month{unsigned(month_)},
                                 std::chrono::day{unsigned(day_)}}};
    sys_seconds point = days + hours{hour_} + minutes{minute_} + std::chrono::seconds{second_} +
                        std::chrono::seconds{seconds};
    // floor goes to the earlier day even before 1970, where truncation would leave a negative time
    // of day. One second before 1970-01-01 00:00:00 is point -1: day -1 with 86399 seconds left,
    // thus 1969-12-31 23:59:59.
    sys_days newDays = floor<std::chrono::days>(point);
    year_month_day ymd{newDays};
    hh_mm_ss<std::chrono::seconds> time{point - newDays};
    // The constructor checks again, so a result just past the year 9999 throws
    // std::invalid_argument.
    return ServerDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                      int(time.hours().count()), int(time.minutes().count()),
                      int(time.seconds().count()));
}

} // namespace tribolan::server
