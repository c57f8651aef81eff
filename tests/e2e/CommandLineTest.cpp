// The built program's answer to what its command line names: an option that cannot be
// used (an empty or unusable data folder, a settings file that is missing, not a file,
// malformed or holds a setting of the wrong type, a negative seed) is bad input: a
// clear message and exit status 2, before any window opens. A broken settings file in
// the data folder is the player's own: a warning, and the game starts on the defaults.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;

// One row of the refusal table. The test swaps the folder into args, writes settings to disk, runs
// the program and searches its output for said and unsaid. Rows that leave out the last field get
// a null unsaid, which skips the check for forbidden text.
struct BadInput {
    const char* name;
    std::vector<std::string> args; ///< "{root}" stands for the test's own folder
    const char* settings;          ///< written to {root}/settings.json when not null
    std::vector<std::string> said; ///< parts of the message
    const char* unsaid = nullptr;  ///< never in the output
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInput. Without it, a failing row would be printed as the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTest : public ProgramTest, public ::testing::WithParamInterface<BadInput> {
protected:
    // The rows are built before a fixture exists, so they cannot know root_ and carry a
    // placeholder that is filled in here. The list is taken by value, which leaves the caller's
    // row unchanged.
    std::vector<std::string> withRoot(std::vector<std::string> args) const {
        // Replaces the first placeholder in each argument; 6 is the length of "{root}".
        // "{root}/plain-file/data" becomes the folder's path followed by "/plain-file/data", while
        // "" and "-5" pass through as they are.
        for (auto& a : args)
            if (auto at = a.find("{root}"); at != std::string::npos)
                a.replace(at, 6, root_.string());
        return args;
    }
};

TEST_P(CommandLineTest, BadInputIsRefusedWithExitTwo) {
    const BadInput c = GetParam();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(root_ / "plain-file") << "not a folder";
    fs::create_directories(root_ / "a-folder");
    if (c.settings) std::ofstream(root_ / "settings.json") << c.settings;
    std::vector<std::string> args = withRoot(c.args);
    // These go after the row's own arguments, so an empty value such as the one after --data-dir
    // keeps its place as that option's value. The warning test below ends with status 0 under the
    // same flags, so status 2 here comes from the refusal.
    args.insert(args.end(), {"--headless", "--after-ms", "0"});
    const ProgramResult result = runWith(args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    // Each part is looked for on its own, anywhere in the output; their order is not checked.
    for (const auto& part : c.said)
        EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
    // Keeps a secret out of the message: the malformed row breaks off inside the secret's text,
    // and the wrong-type row wraps it in an object, yet neither may echo "s3cr3t".
    if (c.unsaid) {
        EXPECT_EQ(result.output.find(c.unsaid), std::string::npos) << result.output;
    }
}

// The closing lambda turns each name into the test's suffix, so names must be unique and free of
// spaces and punctuation. The upper bound in the seed row is 2^64 - 1, the largest unsigned 64-bit
// value.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        BadInput{"EmptyDataDir", {"--data-dir", ""}, nullptr, {"--data-dir needs a value"}},
        BadInput{"DataDirIsAFile",
                 {"--data-dir", "{root}/plain-file"},
                 nullptr,
                 {"cannot use the data folder", "plain-file", "not a folder"}},
        BadInput{"DataDirUnderAFile",
                 {"--data-dir", "{root}/plain-file/data"},
                 nullptr,
                 {"cannot use the data folder", "cannot be created"}},
        BadInput{"EmptySettings", {"--settings", ""}, nullptr, {"--settings needs a value"}},
        BadInput{"MissingSettings",
                 {"--settings", "{root}/absent.json"},
                 nullptr,
                 {"bad settings file", "no settings file at", "absent.json"}},
        BadInput{"SettingsIsAFolder",
                 {"--settings", "{root}/a-folder"},
                 nullptr,
                 {"bad settings file", "a-folder is not a file"}},
        BadInput{"MalformedSettings",
                 {"--settings", "{root}/settings.json"},
                 R"({"googleClientSecret": "s3cr3t)",
                 {"bad settings file", "is malformed", "parse error"},
                 "s3cr3t"},
        BadInput{"SettingsNotAnObject",
                 {"--settings", "{root}/settings.json"},
                 "[1, 2]",
                 {"not a JSON object"}},
        BadInput{"TimeOutOfTheWrongType",
                 {"--settings", "{root}/settings.json"},
                 R"({"httpTotalTimeoutMs": "soon"})",
                 {"the setting httpTotalTimeoutMs must be a whole number of 0 or more, not "
                  "\"soon\""}},
        BadInput{"NegativeTimeOut",
                 {"--settings", "{root}/settings.json"},
                 R"({"httpConnectTimeoutMs": -1})",
                 {"httpConnectTimeoutMs must be a whole number of 0 or more, not -1"}},
        BadInput{"ListForAText",
                 {"--settings", "{root}/settings.json"},
                 R"({"serverBaseUrl": ["http://a"]})",
                 {"the setting serverBaseUrl must be a text"}},
        BadInput{"SecretOfTheWrongTypeIsNotQuoted",
                 {"--settings", "{root}/settings.json"},
                 R"({"googleClientSecret": {"value": "s3cr3t"}})",
                 {"googleClientSecret must be a text, not a value of another kind"},
                 "s3cr3t"},
        BadInput{"NegativeSeed",
                 {"--seed", "-5"},
                 nullptr,
                 {"--seed needs a whole number from 0 to 18446744073709551615, got \"-5\""}},
        BadInput{"AssetsDirWithoutPatches",
                 {"--assets-dir", "{root}/a-folder"},
                 nullptr,
                 {"cannot use the assets folder", "a-folder", "no patches/"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No --settings is passed: the file is reached through --data-dir alone, which is what separates
// this warning from the refusals above.
TEST_F(ProgramTest, ABrokenSettingsFileInTheDataFolderIsAWarning) {
    struct Case {
        const char* settings;
        const char* warning;
    };
    const Case cases[] = {
        {"{\"serverBaseUrl\": ", "is malformed"},
        {R"({"httpTotalTimeoutMs": true})", "httpTotalTimeoutMs must be a whole number"},
    };
    for (const auto& c : cases) {
        const fs::path data = root_ / "data";
        fs::create_directories(data);
        // Both cases use the same folder; opening the stream truncates the file, so the second
        // text fully replaces the first.
        std::ofstream(data / "settings.json") << c.settings;
        const ProgramResult result =
            runWith({"--data-dir", data.string(), "--headless", "--after-ms", "0"});
        EXPECT_EQ(result.exitCode, 0) << c.settings << "\n" << result.output;
        EXPECT_NE(result.output.find(c.warning), std::string::npos) << result.output;
    }
}

} // namespace
} // namespace tribolan::testing
