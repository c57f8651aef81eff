#pragma once
// RequestParams: the query keys and form fields of one request, with readers that refuse a
// missing or malformed value with a RequestError (400) naming the key.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

class RequestParams {
public:
    RequestParams() = default;
    explicit RequestParams(std::multimap<std::string, std::string> values)
        : values_(values.begin(), values.end()) {}

    /// Adds the fields of another source (a form body); existing keys keep their first value.
    void add(const std::multimap<std::string, std::string>& more);

    bool has(std::string_view key) const;
    /// The value, or none when the key is absent.
    std::optional<std::string> optionalText(std::string_view key) const;
    /// The value without blanks at either end; empty when the key is absent (form input).
    std::string trimmedText(std::string_view key) const;
    /// The value; missing keys are refused.
    std::string text(std::string_view key) const;
    /// The value; missing and empty keys are refused.
    std::string nonEmptyText(std::string_view key) const;
    /// A decimal integer (optional minus sign, nothing else).
    long long integer(std::string_view key) const;
    /// "true" or "false" (also "1" and "0").
    bool flag(std::string_view key) const;

private:
    std::multimap<std::string, std::string, std::less<>> values_;
};

} // namespace tribolan::server
