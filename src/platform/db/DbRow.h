#pragma once
// DbRow: one row of a statement's result, a map from column name to value, with
// lenient typed reads: a NULL or a missing column gives the default, a text that
// holds a number reads as that number, a real reads truncated as an integer.

#include "platform/db/DbValue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

class DbRow {
public:
    DbRow() = default;
    explicit DbRow(std::map<std::string, DbValue> values) : values_(std::move(values)) {}

    bool has(const std::string& column) const { return values_.count(column) > 0; }
    /// True when the column is missing or NULL.
    bool isNull(const std::string& column) const;
    const DbValue& get(const std::string& column) const;
    void set(const std::string& column, DbValue value) { values_[column] = std::move(value); }

    int64_t getInt(const std::string& column, int64_t fallback = 0) const;
    double getReal(const std::string& column, double fallback = 0) const;
    std::string getText(const std::string& column, const std::string& fallback = "") const;
    std::optional<DateTime> getDate(const std::string& column) const;

    const std::map<std::string, DbValue>& values() const { return values_; }

private:
    std::map<std::string, DbValue> values_;
};

/// What a statement hands its callback: the rows, or nothing when it returned no row.
using DbResult = std::optional<std::vector<DbRow>>;

} // namespace tribolan
