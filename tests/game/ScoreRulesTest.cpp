/*
 * Checks the scoring rules as plain calls, with no office built: the texts and colours of the
 * score, the width of its bar, the offer of the next level and what counts as an answer. The
 * inputs sit mostly at the edges where a result switches.
 */
#include "game/ScoreRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace tribolan {
namespace {

TEST(ScoreRulesTest, TheCasesLineIsSingularUpToOne) {
    struct Case {
        int won, lost;
        const char* line;
    };
    for (Case c :
         {Case{0, 0, ": 0 vencido / 0 perdido "}, Case{1, 0, ": 1 vencido / 0 perdido "},
          Case{0, 2, ": 0 vencido / 2 perdidos "}, Case{2, 1, ": 2 vencidos / 1 perdido "}})
        EXPECT_EQ(ScoreRules::casesLine(c.won, c.lost), c.line) << c.won << "/" << c.lost;
}

TEST(ScoreRulesTest, TheBarsMiddleGrowsWithTheFractionWithinItsRoom) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double current, total;
        float width;
    };
    // The width is the fraction of 60, held between 0.6 and 60: 350 of 700 gives 30. A zero total
    // or a NaN gives the full width.
    for (Case c : {Case{-50, 700, 0.6f}, Case{0, 700, 0.6f}, Case{350, 700, 30}, Case{700, 700, 60},
                   Case{2000, 700, 60}, Case{0, 0, 60}, Case{nan, 700, 60}})
        EXPECT_FLOAT_EQ(ScoreRules::middleWidth(c.current, c.total, 60), c.width) << c.current;
}

TEST(ScoreRulesTest, ChangesReadWithTheirSignAndColour) {
    EXPECT_EQ(ScoreRules::changeText(100), "+100");
    EXPECT_EQ(ScoreRules::changeText(-70), "-70");
    EXPECT_EQ(ScoreRules::changeText(0), "");
    EXPECT_EQ(ScoreRules::changeColour(100), 0x00FF00u);
    EXPECT_EQ(ScoreRules::changeColour(-70), 0xFF3300u);
}

TEST(ScoreRulesTest, TheNextLevelIsOfferedAtTheThresholdExceptOnTheLast) {
    // Level 1 is held against the first entry and level 2 against the second; the final argument
    // marks the last level, which refuses even 200000 points.
    const std::vector<double> thresholds = {700, 2000, 160000};
    EXPECT_FALSE(ScoreRules::canLvlUp(699, thresholds, 1, false));
    EXPECT_TRUE(ScoreRules::canLvlUp(700, thresholds, 1, false));
    EXPECT_FALSE(ScoreRules::canLvlUp(1999, thresholds, 2, false));
    EXPECT_TRUE(ScoreRules::canLvlUp(2000, thresholds, 2, false));
    EXPECT_FALSE(ScoreRules::canLvlUp(200000, thresholds, 3, true));
    EXPECT_TRUE(ScoreRules::canLvlUp(700, thresholds, 0, false)); // a fresh match reads as 1
}

TEST(ScoreRulesTest, AnAnswerIsAPressAndAReleaseLessThanEighteenUnitsApart) {
    // Each axis is measured alone: 17 across and 17 up, about 24 in a straight line, is still an
    // answer.
    EXPECT_TRUE(ScoreRules::isAnswerTap(100, 100, 117, 83));
    EXPECT_FALSE(ScoreRules::isAnswerTap(100, 100, 118, 100));
    EXPECT_FALSE(ScoreRules::isAnswerTap(100, 100, 100, 82));
}

} // namespace
} // namespace tribolan
