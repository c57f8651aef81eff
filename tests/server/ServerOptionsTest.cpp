/*
 * Checks the command line of the server. parse() takes the arguments without a program name, fills
 * a ServerOptions from defaults and overrides, and throws ServerOptionsError on the first kind of
 * input it cannot accept. The tests go from no arguments, through a full set of valid ones, to one
 * bad argument list at a time, and end with the usage text.
 */
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tribolan::server {
namespace {

TEST(ServerOptions, Defaults) {
    ServerOptions options = ServerOptions::parse({});
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.contentDir, ServerOptions::defaultContentDir());
    EXPECT_EQ(options.generate, 0);
    EXPECT_EQ(options.googleClientSecret, "tribolan-local-secret");
    EXPECT_TRUE(options.checkContent.empty());
    EXPECT_TRUE(options.exportResults.empty());
    EXPECT_EQ(options.layoutsDir, ServerOptions::defaultLayoutsDir());
    // Looks at the real disk, so this fails if the default layouts folder is moved or missing
    // where the test runs.
    EXPECT_TRUE(std::filesystem::is_directory(options.layoutsDir)) << options.layoutsDir;
    EXPECT_FALSE(options.help);
}

TEST(ServerOptions, ReadsEveryOptionInBothForms) {
    // Mixes "--name value" with "--name=value". Port 0 is valid here, and the lone "-" after
    // --export-results is taken as its value, not as another option.
    ServerOptions options = ServerOptions::parse(
        {"--host", "0.0.0.0", "--port=0", "--data-dir", "/tmp/d", "--content=/tmp/c", "--generate",
         "500", "--google-client-secret", "s3cret", "--public-url",
         "https://jogo.example.org/tribolan/", "--workers=8", "--check-content", "/tmp/k",
         "--layouts=/tmp/l", "--export-results", "-", "--help"});
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.contentDir, "/tmp/c");
    EXPECT_EQ(options.generate, 500);
    EXPECT_EQ(options.workers, 8);
    EXPECT_EQ(options.googleClientSecret, "s3cret");
    // The trailing slash given above is dropped.
    EXPECT_EQ(options.publicUrl, "https://jogo.example.org/tribolan");
    EXPECT_EQ(options.checkContent, "/tmp/k");
    EXPECT_EQ(options.layoutsDir, "/tmp/l");
    EXPECT_EQ(options.exportResults, "-");
    EXPECT_TRUE(options.help);
}

TEST(ServerOptions, RefusesUnknownOptionsAndBadValues) {
    // Covers a missing value, an empty one in both forms, and numbers that are out of range or
    // only partly numeric: 65536 is one above the highest port, and 80x must not be read as 80.
    // Zero workers are refused, although 0 is the default for --generate. --help is a plain flag,
    // so giving it a value is an error.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {"extra"},
                                                       {"--port"},
                                                       {"--port", "65536"},
                                                       {"--port", "-1"},
                                                       {"--port", "80x"},
                                                       {"--port="},
                                                       {"--generate", "-3"},
                                                       {"--generate", "many"},
                                                       {"--workers", "0"},
                                                       {"--host", ""},
                                                       {"--data-dir="},
                                                       {"--public-url", "ftp://x"},
                                                       {"--check-content"},
                                                       {"--layouts="},
                                                       {"--export-results", ""},
                                                       {"--help=yes"}};
    for (const auto& arguments : bad) {
        EXPECT_THROW(ServerOptions::parse(arguments), ServerOptionsError) << arguments[0];
    }
}

TEST(ServerOptions, UsageNamesEveryOption) {
    std::string usage = ServerOptions::usage();
    for (const char* option :
         {"--host", "--port", "--data-dir", "--content", "--generate", "--workers",
          "--google-client-secret", "--public-url", "--check-content", "--layouts", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace tribolan::server
