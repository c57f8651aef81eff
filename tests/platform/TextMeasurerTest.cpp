/*
 * Checks the text measurer used as the default, the global slot that holds the current one, and
 * the UTF-8 helpers for counting and cutting text. All of them work in code points, so accented
 * letters and emoji count once whatever their length in bytes.
 */
#include "platform/text/TextMeasurer.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

TEST(TextMeasurerTest, FixedAdvanceCountsCodePointsNotBytes) {
    FixedAdvanceMeasurer m;
    TextStyle style;
    style.size = 20;
    EXPECT_FLOAT_EQ(m.textWidth("", style), 0);
    // Each code point is 0.55 of the size wide, here 11, and a line is 1.2 times the size.
    EXPECT_FLOAT_EQ(m.textWidth("abc", style), 33);
    EXPECT_FLOAT_EQ(m.textWidth("ãçé", style), 33);
    EXPECT_FLOAT_EQ(m.textWidth("€😀", style), 22);
    EXPECT_FLOAT_EQ(m.lineHeight(style), 24);
}

TEST(TextMeasurerTest, InstallingAMeasurerChangesTheGeneration) {
    auto before = TextMeasurer::generation();
    auto custom = std::make_shared<FixedAdvanceMeasurer>();
    TextMeasurer::install(custom);
    EXPECT_EQ(&TextMeasurer::current(), custom.get());
    TextMeasurer::install(nullptr);
    EXPECT_NE(&TextMeasurer::current(), custom.get());
    // Each install adds one, the return to the default included, so users can detect a change by
    // comparing numbers.
    EXPECT_EQ(TextMeasurer::generation(), before + 2);
}

TEST(Utf8Test, CountsAndCutsByCodePoint) {
    const std::string text = "aé€😀";
    EXPECT_EQ(utf8::length(text), 4u);
    // Skips "a" with one byte and é with two. An index past the end gives the end.
    EXPECT_EQ(utf8::offsetOf(text, 2), 3u);
    EXPECT_EQ(utf8::offsetOf(text, 9), text.size());
    EXPECT_EQ(utf8::lastStart(text), text.size() - 4);
    EXPECT_EQ(utf8::lastStart(""), 0u);
    // A malformed sequence counts byte by byte and never runs past the end.
    EXPECT_EQ(utf8::length("\xE2\x82"), 1u);
    EXPECT_EQ(utf8::length("\x80\x80x"), 3u);
}

} // namespace
} // namespace tribolan
