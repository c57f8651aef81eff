/*
 * Checks how a style sheet resolves colours and text styles. One palette, filled through setColor,
 * serves both single look-ups and the replacement of names in braces inside SVG text, while the
 * entry called "body" becomes the default text style.
 */
#include "platform/layout/StyleSheet.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

TEST(StyleSheetTest, ColoursArePaletteNamesOrHex) {
    StyleSheet sheet;
    sheet.setColor("teal", 0x1F6F78);
    struct Case {
        const char* text;
        std::optional<uint32_t> expected;
    };
    // Three digits are doubled one by one, so #fa0 gives 0xFFAA00. An empty optional marks
    // failure, which keeps it distinct from black, 0x000000.
    for (const auto& c : {Case{"teal", 0x1F6F78}, Case{"#E4572E", 0xE4572E},
                          Case{"#e4572e", 0xE4572E}, Case{"#fa0", 0xFFAA00}, Case{"mauve", {}},
                          Case{"#12345", {}}, Case{"#GG0000", {}}, Case{"", {}}}) {
        EXPECT_EQ(sheet.color(c.text), c.expected) << c.text;
    }
}

TEST(StyleSheetTest, PaletteNamesInBracesAreReplacedAndUnknownOnesListed) {
    StyleSheet sheet;
    sheet.setColor("teal", 0x1F6F78);
    sheet.setColor("ink-soft", 0x5B6169);
    std::vector<std::string> unknown;
    std::string out = sheet.substitutePalette(
        "<rect fill='{teal}' stroke='{ink-soft}'/><style>.a{fill:red} {b}</style>{mauve}{",
        &unknown);
    // Text in braces that isn't a name, such as {fill:red}, is CSS and is neither changed nor
    // listed.
    EXPECT_EQ(out,
              "<rect fill='#1F6F78' stroke='#5B6169'/><style>.a{fill:red} {b}</style>{mauve}{");
    EXPECT_EQ(unknown, (std::vector<std::string>{"b", "mauve"}));
}

TEST(StyleSheetTest, TextWithoutAStyleTakesBody) {
    StyleSheet sheet;
    EXPECT_EQ(sheet.defaultTextStyle(), TextStyle{});
    TextStyle body;
    body.size = 19;
    sheet.setTextStyle("body", body);
    EXPECT_EQ(sheet.defaultTextStyle().size, 19);
}

} // namespace
} // namespace tribolan
