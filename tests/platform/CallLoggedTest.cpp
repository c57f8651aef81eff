/*
 * Checks the wrapper that runs a callable and returns true, or turns whatever it throws into one
 * log line and returns false. The description can be plain text or a function that builds it, and
 * the function runs just when there is a failure to describe.
 */
#include "platform/log/CallLogged.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tribolan {
namespace {

// Keeps the trace lines of one test and keeps them off standard error.
struct QuietCapture {
    QuietCapture() {
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early.
    ~QuietCapture() {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
    }
};

TEST(CallLoggedTest, WhatACallThrowsIsLoggedAndGoesNoFurther) {
    QuietCapture capture;
    struct Case {
        std::function<void()> call;
        const char* separator;
        const char* line;
    };
    // The line is the description, the separator and the exception's message. A thrown int carries
    // no message, so fixed words take its place.
    const Case cases[] = {
        {[] { throw std::runtime_error("bad state"); }, ": ", "Timer: bad state"},
        {[] { throw 42; }, ": ", "Timer: unknown exception"},
        {[] { throw std::logic_error("trace"); }, "\n", "Timer\ntrace"},
    };
    for (const auto& c : cases) {
        // Starting again empties the capture, so each case is checked against its own single line.
        TraceLog::startCapture();
        EXPECT_FALSE(callLogged(c.call, "Timer", c.separator));
        ASSERT_EQ(TraceLog::captured().size(), 1u);
        EXPECT_EQ(TraceLog::captured()[0], c.line);
    }
}

TEST(CallLoggedTest, ACallThatReturnsWritesNothingAndBuildsNoText) {
    QuietCapture capture;
    int calls = 0, described = 0;
    EXPECT_TRUE(callLogged([&] { ++calls; },
                           [&] {
                               ++described;
                               return std::string("listener");
                           }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(described, 0);
    EXPECT_TRUE(TraceLog::captured().empty());
    EXPECT_FALSE(callLogged([] { throw std::runtime_error("x"); },
                            [&] {
                                ++described;
                                return std::string("listener of TAP");
                            }));
    EXPECT_EQ(described, 1);
    EXPECT_EQ(TraceLog::captured().back(), "listener of TAP: x");
}

} // namespace
} // namespace tribolan
