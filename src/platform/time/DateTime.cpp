/*
 * Turns local date-times into text and epoch milliseconds and back. Parsing moves one position
 * through the string with two small helpers, and checks the ranges only once all parts are read.
 * The epoch conversions go through the C library's local time zone, so their results depend on the
 * machine's zone.
 */
#include "platform/time/DateTime.h"

#include <cstdio>
#include <ctime>

namespace tribolan {
namespace {

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Needs m in 1 to 12, since it indexes the table without a check.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads an unsigned number of 1 to maxDigits digits at pos; advances pos.
bool readNumber(const std::string& s, size_t& pos, int maxDigits, int& out) {
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < static_cast<size_t>(maxDigits) && s[pos] >= '0' &&
           s[pos] <= '9') {
        v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    // With no digit read, pos and out stay as they were.
    if (pos == start) return false;
    out = v;
    return true;
}

bool expect(const std::string& s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string DateTime::toIsoString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

std::optional<DateTime> DateTime::parse(const std::string& text) {
    DateTime d;
    size_t pos = 0;
    if (!readNumber(text, pos, 4, d.year) || !expect(text, pos, '-') ||
        !readNumber(text, pos, 2, d.month) || !expect(text, pos, '-') ||
        !readNumber(text, pos, 2, d.day))
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
        ++pos;
        if (!readNumber(text, pos, 2, d.hour) || !expect(text, pos, ':') ||
            !readNumber(text, pos, 2, d.minute))
            return std::nullopt;
        // Seconds may be left out: "2026-3-9 9:05" keeps the default 0, but a colon with no digits
        // after it fails.
        if (expect(text, pos, ':') && !readNumber(text, pos, 2, d.second)) return std::nullopt;
        // Fractions of a second are dropped.
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
        }
        if (pos != text.size()) return std::nullopt;
    }
    // The month is tested before the day, so the short-circuit keeps daysInMonth from a bad index.
    // Signs are never read, so hour, minute and second need only upper bounds.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

DateTime DateTime::fromEpochMillisLocal(int64_t epochMs) {
    // Rounds down before 1970 too: -1 gives -1000 / 1000 = -1, the last second of 1969 UTC, where
    // plain division would give 0.
    std::time_t secs =
        static_cast<std::time_t>(epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t DateTime::toEpochMillisLocal() const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative flag lets mktime work out whether daylight saving time applies; 0 would claim
    // standard time.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

} // namespace tribolan
