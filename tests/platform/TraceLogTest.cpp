/*
 * Checks that the log replaces the values of secret query keys with *** before a line is passed
 * on. The masking is tested alone first, then through write, where both the sink and the capture
 * buffer must receive the masked text.
 */
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

struct MaskCase {
    const char* line;
    const char* expected;
};

TEST(TraceLogTest, MasksTheValuesOfSecretQueryKeys) {
    // A value runs from the equals sign to the next & or #, or to the end of the line. No question
    // mark is needed, so form bodies are masked as well.
    const MaskCase cases[] = {
        {"http://h/ValdoriaAuth?reg_num=2014&password=s%26cr%23t&t=1",
         "http://h/ValdoriaAuth?reg_num=2014&password=***&t=1"},
        {"http://h/x?token=abc", "http://h/x?token=***"},
        {"http://h/x?accessToken=EAAB&t=5", "http://h/x?accessToken=***&t=5"},
        {"https://g/v2.3/me?fields=id&access_token=tok#frag",
         "https://g/v2.3/me?fields=id&access_token=***#frag"},
        {"POST code=1&client_secret=shh&refresh_token=r",
         "POST code=1&client_secret=***&refresh_token=***"},
        // Only whole keys: these are not secret keys.
        {"http://h/x?mytoken=1&tokens=2", "http://h/x?mytoken=1&tokens=2"},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceLog::maskSecrets(c.line), c.expected) << c.line;
}

TEST(TraceLogTest, WrittenLinesAreMaskedForEverySink) {
    std::string sunk;
    TraceLog::setSink([&](const std::string& line) { sunk = line; });
    TraceLog::startCapture();
    TraceLog::write("GET /login?reg_num=7&password=hunter2");
    TraceLog::stopCapture();
    // The sink refers to a local string, so it must be removed before the test returns.
    TraceLog::setSink(nullptr);
    EXPECT_EQ(sunk, "GET /login?reg_num=7&password=***");
    // Captured lines stay readable after the capture has stopped.
    ASSERT_EQ(TraceLog::captured().size(), 1u);
    EXPECT_FALSE(TraceLog::capturedContains("hunter2"));
    EXPECT_TRUE(TraceLog::capturedContains("reg_num=7"));
}

} // namespace
} // namespace tribolan
