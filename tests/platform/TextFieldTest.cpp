/*
 * Checks how a text field breaks text into lines, sizes its box and takes keyboard input. Text,
 * style, box and wrap settings decide the lines, which in turn give the text size and, with
 * auto-size, the box. Widths come from the globally installed measurer, so the fixture resets it
 * around each test to keep the numbers predictable.
 */
#include "platform/display/TextField.h"
#include "platform/text/TextMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

// With the fixed-advance measurer and size 10, every character is 5.5 wide and a line
// is 12 tall; leading 4 gives 16 per extra line.
class TextFieldTest : public ::testing::Test {
protected:
    // Installing null brings back the fixed-advance measurer, in case an earlier test left another
    // one.
    void SetUp() override {
        TextMeasurer::install(nullptr);
        TextStyle style;
        style.size = 10;
        style.leading = 4;
        field.setStyle(style);
    }
    void TearDown() override { TextMeasurer::install(nullptr); }

    TextField field;
};

using Lines = std::vector<std::string>;

TEST_F(TextFieldTest, WordWrapBreaksAtTheBoxWidth) {
    struct Case {
        const char* what;
        std::string text;
        float width;
        Lines lines;
    };
    // At 5.5 a character, "ab cd" is exactly 27.5 wide and still fits, so the limit is inclusive.
    // A width of 22 holds four characters, which cuts ten letters into 4, 4 and 2. Empty text
    // still has one line.
    const Case cases[] = {
        {"fits", "ab cd", 100, {"ab cd"}},
        {"exact fit stays on one line", "ab cd", 27.5f, {"ab cd"}},
        {"breaks between words", "ab cd ef", 30, {"ab cd", "ef"}},
        {"space at the break vanishes", "abc   def", 20, {"abc", "def"}},
        {"long word is cut", "abcdefghij", 22, {"abcd", "efgh", "ij"}},
        {"line breaks kept", "ab\ncd ef\n\ngh", 20, {"ab", "cd", "ef", "", "gh"}},
        {"characters, not bytes", "ééé ééé", 22, {"ééé", "ééé"}},
        {"empty", "", 50, {""}},
    };
    field.setWordWrap(true);
    for (const Case& c : cases) {
        field.setBoxSize(c.width, 100);
        field.setText(c.text);
        EXPECT_EQ(field.lines(), c.lines) << c.what;
    }
}

TEST_F(TextFieldTest, WithoutWordWrapEachParagraphIsOneLine) {
    field.setBoxSize(10, 10);
    field.setText("a long first line\nsecond");
    // The box is far too narrow, yet only the line break splits the text.
    EXPECT_EQ(field.lines(), (Lines{"a long first line", "second"}));
    EXPECT_FLOAT_EQ(field.textWidth(), 17 * 5.5f);
    // The first line takes 12 and each further one 12 plus the leading of 4, so there is no
    // leading after the last line.
    EXPECT_FLOAT_EQ(field.textHeight(), 12 + 16);
}

TEST_F(TextFieldTest, FixedBoxIgnoresItsText) {
    field.setBoxSize(80, 30);
    field.setText("a text much wider than its box");
    Rect b = field.localBounds();
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.width, 80);
    EXPECT_FLOAT_EQ(b.height, 30);
}

TEST_F(TextFieldTest, AutoSizeFitsTheTextAroundItsAnchorEdge) {
    struct Case {
        AutoSize mode;
        float shortLeft, longLeft; // box 200 wide; "abcd" is 22 wide, "abcdefgh" 44
    };
    // The free width goes to the side away from the anchor: for "abcd", Center gives (200 - 22) /
    // 2 = 89 and Right gives 200 - 22 = 178.
    for (Case c : {Case{AutoSize::Left, 0, 0}, Case{AutoSize::Center, 89, 78},
                   Case{AutoSize::Right, 178, 156}}) {
        TextField f;
        f.setStyle(field.style());
        f.setBoxSize(200, 50);
        f.setAutoSize(c.mode);
        f.setText("abcd");
        Rect b = f.localBounds();
        EXPECT_FLOAT_EQ(b.x, c.shortLeft) << int(c.mode);
        EXPECT_FLOAT_EQ(b.width, 22);
        EXPECT_FLOAT_EQ(b.height, 12);

        // By now the box has shrunk to 22, but the anchor must not drift: the centre stays at 100,
        // so 44 wide starts at 78, and the right edge stays at 200.
        f.setText("abcdefgh");
        EXPECT_FLOAT_EQ(f.localBounds().x, c.longLeft) << int(c.mode);
        EXPECT_FLOAT_EQ(f.boxWidth(), 44);
    }
}

TEST_F(TextFieldTest, AutoSizeWithWordWrapGrowsDownwardsOnly) {
    field.setBoxSize(30, 12);
    field.setWordWrap(true);
    field.setAutoSize(AutoSize::Left);
    field.setText("ab cd ef gh");
    // A width of 30 holds five characters, 27.5, so the text wraps into "ab cd" and "ef gh". The
    // width is kept and only the height follows the lines.
    EXPECT_EQ(field.lines().size(), 2u);
    Rect b = field.localBounds();
    EXPECT_FLOAT_EQ(b.width, 30);
    EXPECT_FLOAT_EQ(b.height, 12 + 16);

    field.setText("ab");
    EXPECT_FLOAT_EQ(field.boxHeight(), 12) << "shrinks back";
}

TEST_F(TextFieldTest, PasswordShowsOneDotPerCharacter) {
    field.displayAsPassword = true;
    field.setText("sé1");
    // Three dots for four bytes, since é takes two in UTF-8. Only what is shown is masked; text()
    // keeps the real value.
    EXPECT_EQ(field.displayText(), "•••");
    EXPECT_EQ(field.lines(), (Lines{"•••"}));
    EXPECT_EQ(field.text(), "sé1");
}

TEST_F(TextFieldTest, InputHonoursMaxCharsInCharacters) {
    field.type = TextFieldType::Input;
    field.maxChars = 4;
    int changes = 0;
    auto h = field.addEventListener(events::TEXT_CHANGE, [&](const Event&) { ++changes; });

    field.typeText("ção");
    field.typeText("ãé"); // only one more fits
    field.typeText("x");  // full: no change
    EXPECT_EQ(field.text(), "çãoã");
    // A partly accepted input counts as one change, and one that adds nothing sends no event.
    EXPECT_EQ(changes, 2);

    // Removes the whole last character, both bytes of ã, so the text stays valid UTF-8.
    field.backspace();
    EXPECT_EQ(field.text(), "ção");
    EXPECT_EQ(changes, 3);
}

TEST_F(TextFieldTest, TypingDropsControlsAndLineBreaksOfASingleLineField) {
    field.type = TextFieldType::Input;
    field.multiline = false;
    field.typeText("a\tb\nc\r");
    // The tab and both line break characters are dropped one by one and the rest is kept, rather
    // than the whole input being refused.
    EXPECT_EQ(field.text(), "abc");
    field.multiline = true;
    field.typeText("\nd");
    EXPECT_EQ(field.text(), "abc\nd");
}

TEST_F(TextFieldTest, DynamicFieldIgnoresTyping) {
    // The type is left at its default here. It blocks typing and backspace, but not setText from
    // code.
    field.setText("fixed");
    field.typeText("x");
    field.backspace();
    EXPECT_EQ(field.text(), "fixed");
}

/// Twice as wide as the stand-in, to show a change of measurer.
class WideMeasurer : public TextMeasurer {
public:
    float textWidth(const std::string& utf8, const TextStyle& style) override {
        return 2 * FixedAdvanceMeasurer().textWidth(utf8, style);
    }
    float lineHeight(const TextStyle& style) override { return style.size; }
};

TEST_F(TextFieldTest, LaysOutAgainWhenTheMeasurerChanges) {
    field.setBoxSize(30, 100);
    field.setWordWrap(true);
    field.setText("ab cd");
    EXPECT_EQ(field.lines().size(), 1u);

    TextMeasurer::install(std::make_shared<WideMeasurer>());

    // Nothing on the field was set after the install, so cached lines must be recognised as stale.
    // Characters are now 11 wide: "ab cd" needs 55 and "ab" only 22 of the 30.
    EXPECT_EQ(field.lines(), (Lines{"ab", "cd"}));
    EXPECT_FLOAT_EQ(field.textHeight(), 10 + 4 + 10);
}

} // namespace
} // namespace tribolan
