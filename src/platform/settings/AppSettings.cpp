/*
 * Holds settings as text in values_ and converts them when they are read. loadFile hands a file's
 * text to loadText, which checks known keys against their declared type and merges what fits over
 * the present values; set stores without checks. The getters look in values_ first, then fall back
 * to the caller's default or, in the forms without one, to the default found through SettingsKeys.
 * Load failures go to the caller or the log through report, and redacted gives the merged view
 * with secrets masked.
 */
#include "platform/settings/AppSettings.h"

#include "platform/log/TraceLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace tribolan {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower needs the value of an unsigned char; a negative char would be undefined behaviour.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string knownDefault(std::string_view key) {
    const KnownSetting* known = SettingsKeys::find(key);
    return known ? std::string(known->defaultValue) : std::string();
}

// Accepts only text that is a number from its first character to its last: "30" gives 30, while
// "30s", " 30", "+30" and numbers beyond 64 bits give nothing.
std::optional<int64_t> parseInt(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<bool> parseBool(std::string_view text) {
    std::string t = lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

// nlohmann's messages end in "; last read: '...'", a quote of the file that may be
// part of a secret: only the position and the kind of error are kept.
std::string safeParseError(const std::string& message) {
    auto cut = message.find("; last read:");
    return cut == std::string::npos ? message : message.substr(0, cut);
}

// Why a file's value does not fit its known setting; empty when it does. A secret's
// value is never quoted.
std::string typeProblem(const KnownSetting& known, const nlohmann::json& value) {
    bool fits = false;
    if (known.type == SettingType::Text) {
        fits = value.is_string() || value.is_number();
    } else {
        std::optional<int64_t> count;
        // The number 30 and the text "30" both pass; 30.5, -1, true and "abc" do not.
        if (value.is_number_integer()) count = value.get<int64_t>();
        if (value.is_string()) count = parseInt(value.get<std::string>());
        fits = count && *count >= 0;
    }
    if (fits) return "";
    const std::string wanted =
        known.type == SettingType::Text ? "a text" : "a whole number of 0 or more";
    const std::string shown =
        AppSettings::isSecretKey(known.key)
            ? "a value of another kind"
            : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "the setting " + std::string(known.key) + " must be " + wanted + ", not " + shown;
}

// Reports trouble with a settings source: into `problem` when the caller asked for it,
// else as a warning in the log. Always false.
bool report(std::string* problem, const std::string& reason, const std::string& outcome) {
    if (problem)
        *problem = reason;
    else
        TraceLog::write("Settings: " + reason + "; " + outcome);
    return false;
}

} // namespace

bool AppSettings::loadFile(const std::filesystem::path& path, std::string* problem) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return report(problem, "no settings file at " + path.string(), "using the defaults");
    if (!std::filesystem::is_regular_file(path, ec))
        return report(problem, path.string() + " is not a file", "using the defaults");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open shows in the state of the input stream. The output stream is no guide, as
    // copying an empty file sets its failbit; such a file goes on to loadText, which reports it as
    // malformed.
    if (!in) return report(problem, "cannot read " + path.string(), "using the defaults");
    return loadText(text.str(), path.string(), problem);
}

bool AppSettings::loadText(const std::string& json, const std::string& origin,
                           std::string* problem) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) { // a syntax error, or a number out of range
        return report(problem, origin + " is malformed (" + safeParseError(e.what()) + ")",
                      "using the defaults");
    }
    if (!doc.is_object())
        return report(problem, origin + " is not a JSON object", "using the defaults");
    // One bad value does not stop the rest: good ones are stored, bad ones are collected here, and
    // the result is then false although part of the text has taken effect.
    std::string wrongTypes;
    for (const auto& [key, value] : doc.items()) {
        // A null leaves the key as it was, so an earlier value or the default still applies.
        if (value.is_null()) continue;
        const KnownSetting* known = SettingsKeys::find(key);
        if (!known) TraceLog::write("Settings: unknown key '" + key + "'");
        if (std::string wrong = known ? typeProblem(*known, value) : ""; !wrong.empty()) {
            // With a problem string the complaints are joined and handed over once at the end;
            // without one each is logged as it is met.
            if (!problem) report(nullptr, wrong + " in " + origin, "its default holds");
            wrongTypes += (wrongTypes.empty() ? "" : "; ") + wrong;
            continue;
        }
        // dump would put quotes around a string, so strings are taken bare; 30 becomes "30" and
        // true becomes "true", which getInt and getBool can read back.
        values_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    if (wrongTypes.empty()) return true;
    if (problem) *problem = wrongTypes + " (in " + origin + ")";
    return false;
}

void AppSettings::set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool AppSettings::has(std::string_view key) const {
    return find(key) != nullptr;
}

std::vector<std::string> AppSettings::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_)
        out.push_back(key);
    return out;
}

const std::string* AppSettings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string AppSettings::getString(std::string_view key) const {
    return getString(key, knownDefault(key));
}

std::string AppSettings::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = find(key);
    // An empty text counts as a value and hides the default.
    return value ? *value : std::string(defaultValue);
}

int64_t AppSettings::getInt(std::string_view key) const {
    // A key with no known default, or with one that is not a whole number, gives 0.
    return getInt(key, parseInt(knownDefault(key)).value_or(0));
}

int64_t AppSettings::getInt(std::string_view key, int64_t defaultValue) const {
    const std::string* value = find(key);
    if (!value) return defaultValue;
    if (auto number = parseInt(*value)) return *number;
    // The log names the key but not the text found, which could be a secret.
    TraceLog::write("Settings: " + std::string(key) + " is not a whole number; using " +
                    std::to_string(defaultValue));
    return defaultValue;
}

bool AppSettings::getBool(std::string_view key) const {
    return getBool(key, parseBool(knownDefault(key)).value_or(false));
}

bool AppSettings::getBool(std::string_view key, bool defaultValue) const {
    const std::string* value = find(key);
    if (!value) return defaultValue;
    if (auto flag = parseBool(*value)) return *flag;
    TraceLog::write("Settings: " + std::string(key) + " is not true or false; using " +
                    (defaultValue ? "true" : "false"));
    return defaultValue;
}

// Matches any part of the name in either case, so AuthToken and token_file both count.
bool AppSettings::isSecretKey(std::string_view key) {
    std::string k = lower(key);
    return k.find("secret") != std::string::npos || k.find("token") != std::string::npos ||
           k.find("password") != std::string::npos;
}

std::string AppSettings::redacted() const {
    // Known defaults go in first and stored values overwrite them, so each key appears once, with
    // its stored value where there is one.
    std::map<std::string, std::string> all;
    for (const auto& known : SettingsKeys::known)
        all[std::string(known.key)] = std::string(known.defaultValue);
    for (const auto& [key, value] : values_)
        all[key] = value;
    nlohmann::json view = nlohmann::json::object();
    // An empty secret stays visible as empty, which tells an unset one from one that is set.
    for (const auto& [key, value] : all)
        view[key] = isSecretKey(key) && !value.empty() ? "***" : value;
    // A value given through set may hold bytes that are not UTF-8; they are replaced here, where
    // the default handler would throw.
    return view.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tribolan
