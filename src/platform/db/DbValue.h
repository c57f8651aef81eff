#pragma once
// DbValue: one value of the local database: NULL, an integer, a real, a text, or a
// date-time (columns declared DATE or DATETIME are read back as DateTime).

#include "platform/time/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

namespace tribolan {

using DbValue = std::variant<std::monostate, int64_t, double, std::string, DateTime>;

inline DbValue dbNull() {
    return std::monostate{};
}
inline DbValue dbInt(int64_t v) {
    return v;
}
inline DbValue dbBool(bool v) {
    return int64_t{v ? 1 : 0};
}
inline DbValue dbReal(double v) {
    return v;
}
inline DbValue dbText(std::string v) {
    return v;
}

inline bool isNull(const DbValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace tribolan
