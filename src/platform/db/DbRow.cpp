/*
 * Reads a column in the type the caller wants, whatever type it holds. The typed getters fetch the
 * value through get(), which yields a shared NULL for a missing column, then branch on the stored
 * type. What cannot be converted gives the caller's fallback, or nullopt from getDate.
 */
#include "platform/db/DbRow.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace tribolan {
namespace {

// One static NULL, so that get() can return a reference even when the column is missing.
const DbValue& nullValue() {
    static const DbValue value;
    return value;
}

// A whole text that is a number, as an integer or a real; nothing otherwise.
std::optional<int64_t> textAsInt(const std::string& text) {
    // Integers are tried first because a double would lose digits of large ones. "42" gives 42;
    // "3.7" stops at the point, is read again as a real and gives 3; "12abc" fails both, as
    // neither parse reaches the end.
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec == std::errc() && ptr == end) return v;
    double d = 0;
    auto [dptr, dec] = std::from_chars(text.data(), end, d);
    // The limit lies just under 2^63 (about 9.223e18); casting a double beyond the int64_t range
    // is undefined.
    if (dec == std::errc() && dptr == end && !text.empty() && std::isfinite(d) &&
        std::fabs(d) < 9.2e18)
        return static_cast<int64_t>(d);
    return std::nullopt;
}

std::optional<double> textAsReal(const std::string& text) {
    double d = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, d);
    if (ec == std::errc() && ptr == end && !text.empty()) return d;
    return std::nullopt;
}

std::string realAsText(double v) {
    char buf[64];
    // Gives the shortest text that reads back as the same double: 0.1 becomes "0.1" and 2.0
    // becomes "2". No NUL is written, so ptr marks the end.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

} // namespace

bool DbRow::isNull(const std::string& column) const {
    auto it = values_.find(column);
    // Qualified because the member isNull hides the free function.
    return it == values_.end() || tribolan::isNull(it->second);
}

// The reference points into the row, so it must not outlive it, and a set() on the same column
// changes what it shows.
const DbValue& DbRow::get(const std::string& column) const {
    auto it = values_.find(column);
    return it == values_.end() ? nullValue() : it->second;
}

int64_t DbRow::getInt(const std::string& column, int64_t fallback) const {
    const DbValue& v = get(column);
    if (const auto* i = std::get_if<int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // Same limit as for texts: -2.9 gives -2, while 1e19, infinity and NaN give the fallback.
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return fallback;
        return static_cast<int64_t>(*d);
    }
    if (const auto* s = std::get_if<std::string>(&v)) return textAsInt(*s).value_or(fallback);
    return fallback;
}

double DbRow::getReal(const std::string& column, double fallback) const {
    const DbValue& v = get(column);
    // Integers beyond 2^53 may be rounded here.
    if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) return textAsReal(*s).value_or(fallback);
    return fallback;
}

std::string DbRow::getText(const std::string& column, const std::string& fallback) const {
    const DbValue& v = get(column);
    // The last branch takes DateTime; a type added to DbValue would land there too unless it gets
    // its own.
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return fallback;
            else if constexpr (std::is_same_v<T, int64_t>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, double>)
                return realAsText(x);
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else
                return x.toIsoString();
        },
        v);
}

std::optional<DateTime> DbRow::getDate(const std::string& column) const {
    const DbValue& v = get(column);
    if (const auto* d = std::get_if<DateTime>(&v)) return *d;
    // A date can arrive as text, for instance from an expression, which has no declared column
    // type.
    if (const auto* s = std::get_if<std::string>(&v)) return DateTime::parse(*s);
    return std::nullopt;
}

} // namespace tribolan
