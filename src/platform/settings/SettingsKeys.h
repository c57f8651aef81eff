#pragma once
// The settings the game knows, with their defaults and meaning, in one place. A
// settings file (JSON object) or the command line may set any of them; nothing here
// is a secret, and the shipped defaults hold no account of anyone. Keys whose name
// contains "secret", "token" or "password" are masked in AppSettings::redacted().

#include <array>
#include <string_view>

namespace tribolan {

/// What a setting's value must be. A text may also be given as a number in the file
/// (an application id); a count is a whole number of 0 or more, as a number or as text.
enum class SettingType { Text, Count };

struct KnownSetting {
    std::string_view key;
    std::string_view defaultValue; ///< as text; numbers and booleans are parsed on reading
    std::string_view meaning;
    SettingType type = SettingType::Text;
};

namespace SettingsKeys {

inline constexpr std::string_view serverBaseUrl = "serverBaseUrl";
inline constexpr std::string_view devServerBaseUrl = "devServerBaseUrl";
inline constexpr std::string_view httpConnectTimeoutMs = "httpConnectTimeoutMs";
inline constexpr std::string_view httpTotalTimeoutMs = "httpTotalTimeoutMs";
inline constexpr std::string_view facebookAppId = "facebookAppId";
inline constexpr std::string_view facebookDialogHost = "facebookDialogHost";
inline constexpr std::string_view facebookGraphHost = "facebookGraphHost";
inline constexpr std::string_view googleClientId = "googleClientId";
inline constexpr std::string_view googleClientSecret = "googleClientSecret";
inline constexpr std::string_view googleRedirectUri = "googleRedirectUri";
inline constexpr std::string_view googleScope = "googleScope";
inline constexpr std::string_view googleAuthEndpoint = "googleAuthEndpoint";
inline constexpr std::string_view googleTokenEndpoint = "googleTokenEndpoint";
inline constexpr std::string_view shareFacebookUrl = "shareFacebookUrl";
inline constexpr std::string_view shareGoogleUrl = "shareGoogleUrl";
inline constexpr std::string_view shareTwitterUrl = "shareTwitterUrl";
inline constexpr std::string_view shareShortLink = "shareShortLink";
inline constexpr std::string_view analyticsAccountId = "analyticsAccountId";
inline constexpr std::string_view analyticsCollectorUrl = "analyticsCollectorUrl";
inline constexpr std::string_view fontDir = "fontDir";

inline constexpr std::array<KnownSetting, 20> known = {{
    {serverBaseUrl, "http://127.0.0.1:8080/tribolan", "the game server; endpoints lie under it"},
    {devServerBaseUrl, "", "the server used by development builds; empty: serverBaseUrl"},
    {httpConnectTimeoutMs, "10000", "how long a request may take to connect", SettingType::Count},
    {httpTotalTimeoutMs, "30000", "how long a request may take in all", SettingType::Count},
    {facebookAppId, "", "the Facebook application id (login and sharing)"},
    {facebookDialogHost, "https://www.facebook.com", "the host of Facebook's dialogs"},
    {facebookGraphHost, "https://graph.facebook.com", "the host of Facebook's Graph API"},
    {googleClientId, "", "the Google OAuth client id"},
    {googleClientSecret, "", "the Google OAuth client secret; never logged"},
    {googleRedirectUri, "", "the OAuth redirect URI; empty: a loopback address chosen at run time"},
    {googleScope, "https://www.googleapis.com/auth/plus.profile.emails.read",
     "the scope asked of Google"},
    {googleAuthEndpoint, "https://accounts.google.com/o/oauth2/auth",
     "Google's authorization endpoint"},
    {googleTokenEndpoint, "https://accounts.google.com/o/oauth2/token", "Google's token endpoint"},
    {shareFacebookUrl, "https://www.facebook.com/dialog/feed", "Facebook's feed dialog"},
    {shareGoogleUrl, "https://plus.google.com/share", "the Google+ share endpoint"},
    {shareTwitterUrl, "https://twitter.com/share", "Twitter's share endpoint"},
    {shareShortLink, "",
     "the short link of the game's page shared on Twitter; empty: the page itself"},
    {analyticsAccountId, "UA-00000000-1", "the analytics account id written with every record"},
    {analyticsCollectorUrl, "", "where analytics records are also posted; empty: nowhere"},
    {fontDir, "", "the folder of the game's fonts; empty: the system's"},
}};

/// The entry of a known key, or null.
constexpr const KnownSetting* find(std::string_view key) {
    for (const auto& s : known)
        if (s.key == key) return &s;
    return nullptr;
}

} // namespace SettingsKeys

} // namespace tribolan
