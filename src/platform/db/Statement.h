#pragma once
// Statement: SQL text with '?' placeholders and the values bound to them, in order.
// Values from outside are always bound, never pasted into the text.

#include "platform/db/DbValue.h"

#include <string>
#include <vector>

namespace tribolan {

struct Statement {
    std::string text;
    std::vector<DbValue> params;

    Statement() = default;
    Statement(std::string sql) : text(std::move(sql)) {} // NOLINT: plain SQL converts
    Statement(const char* sql) : text(sql) {}            // NOLINT
    Statement(std::string sql, std::vector<DbValue> values)
        : text(std::move(sql)), params(std::move(values)) {}
};

} // namespace tribolan
