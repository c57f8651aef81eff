/*
 * Looks up named request values and converts them to text, integers or flags. The strict readers
 * build on one another: nonEmptyText, integer and flag call text, which throws when optionalText
 * finds nothing. trimmedText goes straight to optionalText and so never refuses a key.
 */
#include "RequestParams.h"

#include "RequestError.h"

#include <charconv>

namespace tribolan::server {

void RequestParams::add(const std::multimap<std::string, std::string>& more) {
    for (const auto& [key, value] : more) {
        // The test sees what this loop has already added, so a key repeated within more
        // contributes only its first value, and a key held before the call gains none.
        if (!has(key)) values_.emplace(key, value);
    }
}

bool RequestParams::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<std::string> RequestParams::optionalText(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string RequestParams::trimmedText(std::string_view key) const {
    std::string value = optionalText(key).value_or("");
    std::size_t start = value.find_first_not_of(" \t\r\n");
    // Without this exit a value of blanks alone would reach substr with npos as its start, which
    // throws.
    if (start == std::string::npos) return "";
    std::size_t end = value.find_last_not_of(" \t\r\n");
    // For " ab " start is 1 and end is 2, so the length is 2 - 1 + 1 = 2.
    return value.substr(start, end - start + 1);
}

std::string RequestParams::text(std::string_view key) const {
    auto value = optionalText(key);
    if (!value) throw RequestError::badRequest("missing parameter '" + std::string(key) + "'");
    return *value;
}

std::string RequestParams::nonEmptyText(std::string_view key) const {
    std::string value = text(key);
    if (value.empty()) throw RequestError::badRequest("empty parameter '" + std::string(key) + "'");
    return value;
}

long long RequestParams::integer(std::string_view key) const {
    std::string value = text(key);
    long long number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character it can't use, so "12x" parses as 12 with end short
    // of the text's end, and that is refused. A number outside the range of long long sets error
    // instead.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
        throw RequestError::badRequest("parameter '" + std::string(key) + "' must be an integer");
    }
    return number;
}

bool RequestParams::flag(std::string_view key) const {
    std::string value = text(key);
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    throw RequestError::badRequest("parameter '" + std::string(key) + "' must be true or false");
}

} // namespace tribolan::server
