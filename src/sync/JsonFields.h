#pragma once
// JsonFields: lenient reads of the server's JSON records: a key that is missing, null
// or of another type gives nothing (or the fallback), never an exception.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tribolan {

class JsonFields {
public:
    static bool has(const nlohmann::json& j, const char* key) {
        return j.is_object() && j.contains(key) && !j[key].is_null();
    }
    static std::optional<int64_t> integer(const nlohmann::json& j, const char* key) {
        if (!has(j, key)) return std::nullopt;
        const auto& v = j[key];
        if (v.is_number_integer()) return v.get<int64_t>();
        if (v.is_number()) return static_cast<int64_t>(v.get<double>());
        if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
        if (v.is_string()) {
            try {
                size_t used = 0;
                int64_t n = std::stoll(v.get<std::string>(), &used);
                if (used == v.get<std::string>().size()) return n;
            } catch (...) {
            }
        }
        return std::nullopt;
    }
    /// A record's id: a JSON whole number from 1 to the largest int. Anything else (a
    /// text, a fraction, 0, a negative or huge number, null) is no id.
    static std::optional<int64_t> id(const nlohmann::json& j, const char* key = "ID") {
        if (!has(j, key) || !j[key].is_number_integer()) return std::nullopt;
        const auto& v = j[key];
        if (v.is_number_unsigned() && v.get<uint64_t>() > 2147483647u) return std::nullopt;
        const int64_t n = v.get<int64_t>();
        if (n < 1 || n > 2147483647) return std::nullopt;
        return n;
    }
    static int64_t integerOr(const nlohmann::json& j, const char* key, int64_t fallback) {
        return integer(j, key).value_or(fallback);
    }
    static std::optional<double> real(const nlohmann::json& j, const char* key) {
        if (!has(j, key) || !j[key].is_number()) return std::nullopt;
        return j[key].get<double>();
    }
    static bool flag(const nlohmann::json& j, const char* key, bool fallback = false) {
        if (!has(j, key)) return fallback;
        const auto& v = j[key];
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number()) return v.get<double>() != 0;
        if (v.is_string()) return v.get<std::string>() == "true" || v.get<std::string>() == "1";
        return fallback;
    }
    static std::optional<std::string> text(const nlohmann::json& j, const char* key) {
        if (!has(j, key)) return std::nullopt;
        const auto& v = j[key];
        if (v.is_string()) return v.get<std::string>();
        return v.dump();
    }
    static std::string textOr(const nlohmann::json& j, const char* key,
                              const std::string& fb = "") {
        return text(j, key).value_or(fb);
    }
};

} // namespace tribolan
