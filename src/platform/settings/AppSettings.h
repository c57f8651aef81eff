#pragma once
// AppSettings: the game's settings for one run. They start as the defaults listed
// in SettingsKeys.h, are overlaid by the settings file (a JSON object), then by the
// command line (set). A missing file leaves the defaults; a malformed one is
// reported with its parse error (never with the text around it, which may hold a
// secret) and changes nothing. A known setting of the wrong type in the file (a list
// for a text, "soon" for a time-out) is reported by name and keeps its default.
// Values are kept as text: a number or boolean in the file and a command-line word
// read the same through the typed getters, and a value that does not read as the
// type asked for gives the default (logged).
// Secret values never reach the log; redacted() is the view to log.

#include "platform/settings/SettingsKeys.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tribolan {

class AppSettings {
public:
    /// Reads a settings file; false when it is missing, unreadable, malformed or holds
    /// a setting of the wrong type. Without `problem` the trouble is logged as a warning
    /// and the defaults hold; with it, the reason goes there and nothing is logged.
    bool loadFile(const std::filesystem::path& path, std::string* problem = nullptr);
    /// Reads settings from JSON text; `origin` names it in messages.
    bool loadText(const std::string& json, const std::string& origin,
                  std::string* problem = nullptr);
    /// Sets one value (a command-line override), as text.
    void set(std::string_view key, std::string_view value);
    /// True when the file or the command line set the key.
    bool has(std::string_view key) const;
    /// The keys the file or the command line set, sorted.
    std::vector<std::string> keys() const;

    /// The value, or the key's default from SettingsKeys.h ("" for an unknown key).
    std::string getString(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    /// A whole number; the given (or known) default when unset or not a number.
    int64_t getInt(std::string_view key) const;
    int64_t getInt(std::string_view key, int64_t defaultValue) const;
    /// true/false, 1/0, yes/no, on/off in any case; the default otherwise.
    bool getBool(std::string_view key) const;
    bool getBool(std::string_view key, bool defaultValue) const;

    /// Every known key and every key set, with its value, as one line of JSON for the
    /// log; a non-empty value of a secret key shows as "***".
    std::string redacted() const;
    /// True for keys whose name contains "secret", "token" or "password" (any case).
    static bool isSecretKey(std::string_view key);

private:
    const std::string* find(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace tribolan
