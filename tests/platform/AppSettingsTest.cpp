/*
 * Checks how a setting gets its value: a built-in default holds until a JSON file or a set() call
 * stores something under the key, and typed getters go back to the default when the stored text
 * does not fit. The fixture gives each test a fresh settings object and its own folder. It also
 * captures the trace log, because many tests check the wording of a warning, or that a secret is
 * absent from it.
 */
#include "platform/settings/AppSettings.h"

#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <unistd.h>

using namespace tribolan;
namespace fs = std::filesystem;
namespace keys = SettingsKeys;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the folders apart, even when tests run at
        // the same time in separate processes.
        dir = fs::temp_directory_path() /
              ("tribolan-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        // The log's quiet and capture state is shared by the whole program, so it has to be put
        // back here or it would carry over into the next test.
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
        fs::remove_all(dir);
    }
    fs::path write(const std::string& text) {
        fs::path file = dir / "settings.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller reads the file. A second call in one test overwrites the first file.
        std::ofstream(file) << text;
        return file;
    }

    fs::path dir;
    AppSettings settings;
};

TEST_F(AppSettingsTest, KnownKeysAreUniqueAndGiveTheirDefaults) {
    std::set<std::string_view> seen;
    for (const auto& known : keys::known)
        EXPECT_TRUE(seen.insert(known.key).second) << known.key;

    EXPECT_EQ(settings.getString(keys::serverBaseUrl), "http://127.0.0.1:8080/tribolan");
    EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), 10000);
    EXPECT_EQ(settings.getInt(keys::httpTotalTimeoutMs), 30000);
    EXPECT_EQ(settings.getString(keys::googleRedirectUri), "");
    EXPECT_EQ(settings.getString(keys::analyticsAccountId), "UA-00000000-1");
    EXPECT_EQ(settings.getString("noSuchKey"), "");
    EXPECT_EQ(settings.getString("noSuchKey", "fallback"), "fallback");
    // has() tells whether a value was stored, not whether the key has a default, so it is false
    // here although getString gives an address.
    EXPECT_FALSE(settings.has(keys::serverBaseUrl));
}

// Every default, pinned: a wrong address here would send a login or a share elsewhere.
TEST_F(AppSettingsTest, EveryKnownSettingHasItsDefault) {
    const std::pair<std::string_view, std::string_view> defaults[] = {
        {keys::serverBaseUrl, "http://127.0.0.1:8080/tribolan"},
        {keys::devServerBaseUrl, ""},
        {keys::httpConnectTimeoutMs, "10000"},
        {keys::httpTotalTimeoutMs, "30000"},
        {keys::facebookAppId, ""},
        {keys::facebookDialogHost, "https://www.facebook.com"},
        {keys::facebookGraphHost, "https://graph.facebook.com"},
        {keys::googleClientId, ""},
        {keys::googleClientSecret, ""},
        {keys::googleRedirectUri, ""},
        {keys::googleScope, "https://www.googleapis.com/auth/plus.profile.emails.read"},
        {keys::googleAuthEndpoint, "https://accounts.google.com/o/oauth2/auth"},
        {keys::googleTokenEndpoint, "https://accounts.google.com/o/oauth2/token"},
        {keys::shareFacebookUrl, "https://www.facebook.com/dialog/feed"},
        {keys::shareGoogleUrl, "https://plus.google.com/share"},
        {keys::shareTwitterUrl, "https://twitter.com/share"},
        {keys::shareShortLink, ""},
        {keys::analyticsAccountId, "UA-00000000-1"},
        {keys::analyticsCollectorUrl, ""},
        {keys::fontDir, ""},
    };
    // The table is checked both ways: each row must match the real default, and each known key
    // must have a row. Adding a setting without pinning its default here therefore fails the test.
    std::set<std::string_view> pinned;
    for (const auto& [key, value] : defaults) {
        pinned.insert(key);
        EXPECT_EQ(settings.getString(key), value) << key;
    }
    for (const auto& known : keys::known)
        EXPECT_TRUE(pinned.count(known.key)) << known.key << " has no pinned default here";
}

TEST_F(AppSettingsTest, MissingFileKeepsTheDefaults) {
    EXPECT_FALSE(settings.loadFile(dir / "absent.json"));
    EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), 10000);
}

TEST_F(AppSettingsTest, FileValuesReadThroughTheTypedGetters) {
    // The values mix JSON types on purpose: a quoted "2500" still reads as a whole number, and a
    // bare number still reads as text. The unknown key fullscreen is kept and readable although it
    // is logged.
    ASSERT_TRUE(settings.loadFile(write(R"({
        "serverBaseUrl": "https://game.example/tribolan",
        "facebookAppId": 123456789012345,
        "httpConnectTimeoutMs": "2500",
        "httpTotalTimeoutMs": 12000,
        "fullscreen": true,
        "googleRedirectUri": "",
        "fontDir": null
    })")));
    EXPECT_EQ(settings.getString(keys::serverBaseUrl), "https://game.example/tribolan");
    EXPECT_EQ(settings.getString(keys::facebookAppId), "123456789012345"); // digits, not 1.2e14
    EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), 2500);
    EXPECT_EQ(settings.getInt(keys::httpTotalTimeoutMs), 12000);
    EXPECT_TRUE(settings.getBool("fullscreen", false));
    EXPECT_TRUE(settings.has(keys::googleRedirectUri)); // set, to empty
    EXPECT_FALSE(settings.has(keys::fontDir));          // null counts as unset
    EXPECT_EQ(settings.getString(keys::googleScope),
              "https://www.googleapis.com/auth/plus.profile.emails.read");
    EXPECT_TRUE(TraceLog::capturedContains("unknown key 'fullscreen'"));
}

TEST_F(AppSettingsTest, MalformedFileIsReportedWithoutItsTextAndChangesNothing) {
    // Stored before the bad load to show that a failed load leaves earlier values alone. The
    // timeout of 1 stands ahead of the syntax error and must not be taken over either, so the file
    // has to parse completely before anything is stored.
    settings.set(keys::serverBaseUrl, "http://127.0.0.1:9000/tribolan");
    TraceLog::startCapture();
    EXPECT_FALSE(settings.loadFile(write(R"({
        "httpConnectTimeoutMs": 1,
        "googleClientSecret": "s3cr3tValue99
    })")));
    EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), 10000);
    EXPECT_EQ(settings.getString(keys::serverBaseUrl), "http://127.0.0.1:9000/tribolan");
    EXPECT_TRUE(TraceLog::capturedContains("malformed"));
    EXPECT_TRUE(TraceLog::capturedContains("parse error at line 4"));
    EXPECT_FALSE(TraceLog::capturedContains("s3cr3t"));

    // This is valid JSON, but an array has no keys to take settings from.
    EXPECT_FALSE(settings.loadText("[1, 2]", "inline"));
    EXPECT_TRUE(TraceLog::capturedContains("not a JSON object"));

    // A number too large for any type is malformed too, not a crash at start.
    EXPECT_FALSE(settings.loadText(R"({"httpTotalTimeoutMs": -1e999})", "huge"));
    // The overflow reaches the loader as a different kind of JSON error from a syntax error, so
    // both kinds have to be handled. The name given to loadText is what the message starts with.
    EXPECT_TRUE(TraceLog::capturedContains("huge is malformed"));
    EXPECT_EQ(settings.getInt(keys::httpTotalTimeoutMs), 30000);
}

TEST_F(AppSettingsTest, CommandLineOverridesWin) {
    // The order matters: set() replaces what the load stored under the same key, so overrides have
    // to be applied after the file.
    settings.loadText(R"({"serverBaseUrl": "https://from-file/", "httpTotalTimeoutMs": 1})", "t");
    settings.set(keys::serverBaseUrl, "http://127.0.0.1:8081/tribolan");
    settings.set(keys::httpTotalTimeoutMs, "45000");
    EXPECT_EQ(settings.getString(keys::serverBaseUrl), "http://127.0.0.1:8081/tribolan");
    EXPECT_EQ(settings.getInt(keys::httpTotalTimeoutMs), 45000);
    // keys() lists the stored names and not the defaults. They come sorted: serverBaseUrl was
    // stored first but is listed second.
    EXPECT_EQ(settings.keys(), (std::vector<std::string>{"httpTotalTimeoutMs", "serverBaseUrl"}));
}

TEST_F(AppSettingsTest, ValuesOfTheWrongTypeGiveTheDefault) {
    struct IntCase {
        const char* text;
        int64_t expected;
    };
    // The whole text has to be a number. "12ms" and "2.5" begin with valid digits but still give
    // the default of 10000, not 12 or 2.
    const IntCase ints[] = {{"42", 42}, {"-7", -7}, {"12ms", 10000}, {"", 10000}, {"2.5", 10000}};
    for (const auto& c : ints) {
        settings.set(keys::httpConnectTimeoutMs, c.text);
        EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), c.expected) << c.text;
    }
    struct BoolCase {
        const char* text;
        bool expected;
    };
    // Letter case does not matter. The fallback passed below is true, so the false rows show that
    // the word was recognised, while "maybe" shows an unknown word giving the fallback.
    const BoolCase bools[] = {{"true", true},   {"ON", true},   {"1", true},  {"yes", true},
                              {"false", false}, {"Off", false}, {"0", false}, {"maybe", true}};
    for (const auto& c : bools) {
        settings.set("fullscreen", c.text);
        EXPECT_EQ(settings.getBool("fullscreen", true), c.expected) << c.text;
    }
    EXPECT_TRUE(TraceLog::capturedContains("httpConnectTimeoutMs is not a whole number"));
}

TEST_F(AppSettingsTest, ASettingOfTheWrongTypeInTheFileKeepsItsDefault) {
    const std::string json = R"({"httpTotalTimeoutMs": true, "httpConnectTimeoutMs": "2.5",
        "serverBaseUrl": "https://game.example/tribolan", "googleScope": {"a": 1}})";
    // A false result does not mean that nothing was loaded: the wrong settings are dropped one by
    // one and the good serverBaseUrl is still stored. Text that cannot be parsed, by contrast,
    // changes nothing.
    EXPECT_FALSE(settings.loadText(json, "settings.json"));
    EXPECT_EQ(settings.getInt(keys::httpTotalTimeoutMs), 30000);
    EXPECT_EQ(settings.getInt(keys::httpConnectTimeoutMs), 10000);
    EXPECT_EQ(settings.getString(keys::googleScope),
              "https://www.googleapis.com/auth/plus.profile.emails.read");
    EXPECT_EQ(settings.getString(keys::serverBaseUrl), "https://game.example/tribolan");
    EXPECT_TRUE(TraceLog::capturedContains(
        "the setting httpTotalTimeoutMs must be a whole number of 0 or more, not true in "
        "settings.json; its default holds"));

    // Asked for the reason, the caller gets every wrong setting and nothing is logged.
    AppSettings strict;
    // Starting the capture again empties it, so the check for an empty log at the end covers the
    // second load alone.
    TraceLog::startCapture();
    std::string problem;
    EXPECT_FALSE(strict.loadText(json, "settings.json", &problem));
    EXPECT_NE(problem.find("httpTotalTimeoutMs"), std::string::npos) << problem;
    EXPECT_NE(problem.find("httpConnectTimeoutMs"), std::string::npos) << problem;
    EXPECT_NE(problem.find("the setting googleScope must be a text"), std::string::npos);
    EXPECT_TRUE(TraceLog::captured().empty());
}

TEST_F(AppSettingsTest, RedactedViewMasksSecretsAndShowsTheRest) {
    settings.set(keys::googleClientSecret, "abcdefghijklmnopqrstuvwx");
    settings.set("refreshToken", "tok-123");
    settings.set("adminPassword", "pw-456");
    settings.set(keys::facebookAppId, "123456789012345");
    std::string view = settings.redacted();
    // The raw text is searched before it is parsed, so a secret that turned up under any key would
    // be found.
    for (const char* secret : {"abcdefghijklmnopqrstuvwx", "tok-123", "pw-456"})
        EXPECT_EQ(view.find(secret), std::string::npos) << secret;

    auto json = nlohmann::json::parse(view);
    EXPECT_EQ(json["googleClientSecret"], "***");
    EXPECT_EQ(json["refreshToken"], "***");
    EXPECT_EQ(json["adminPassword"], "***");
    EXPECT_EQ(json["facebookAppId"], "123456789012345");
    EXPECT_EQ(json["serverBaseUrl"], "http://127.0.0.1:8080/tribolan"); // defaults shown too
    // The view has one entry for each known setting plus refreshToken and adminPassword, which are
    // not known settings. Their masking therefore cannot depend on the list of known keys.
    EXPECT_EQ(json.size(), keys::known.size() + 2);

    // An unset secret shows as empty rather than masked, so a reader of the view can tell a
    // missing secret from one that is present.
    AppSettings unset;
    EXPECT_EQ(nlohmann::json::parse(unset.redacted())["googleClientSecret"], ""); // not set up
}

} // namespace
