/*
 * Checks the text built from match figures and the rule that says whether a new day has begun.
 * Both are called without an object and on plain values, so the tests need no fixture or clock.
 */
#include "core/MatchStatistics.h"
#include "core/NewDayRule.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

TEST(MatchStatistics, PlayTimeHasTwoDigitParts) {
    // 3725 s is 1 x 3600 + 2 x 60 + 5.
    EXPECT_EQ(MatchStatistics::formatPlayTime(3725), "01:02:05");
    EXPECT_EQ(MatchStatistics::formatPlayTime(59), "00:00:59");
    EXPECT_EQ(MatchStatistics::formatPlayTime(36000), "10:00:00");
    EXPECT_EQ(MatchStatistics::formatPlayTime(0), "00:00:00");
}

TEST(MatchStatistics, FourLines) {
    // The last line is not passed in: it is the sum of the two counts, 4 + 2 = 6.
    EXPECT_EQ(MatchStatistics::text(3725, 4, 2),
              "Tempo de Jogo : 01:02:05\nCasos vencidos : 4\nCasos perdidos : 2\n"
              "Casos Recebidos : 6");
}

struct DayCase {
    int lastH, lastM, nowH, nowM;
    bool newDay;
};

TEST(NewDayRule, ClockHoursOnly) {
    // The results fit one rule: H is the hour now, plus 24 if it is before 8, and a new day needs
    // at least eight hours from the last time to H with its minutes. From 23:10 to 7:05 that is
    // 31:05 - 23:10 = 7:55, so false.
    const DayCase cases[] = {
        {7, 59, 7, 58, true}, // next day, H = 31
        {20, 0, 3, 0, false}, // H = 27
        {20, 0, 4, 0, true},  // H = 28
        {10, 0, 17, 59, false},
        {10, 0, 18, 0, true},
        {2, 0, 5, 0, true},    // same night, H = 29
        {23, 0, 10, 0, false}, // H - h = -13
        {9, 30, 17, 29, false},
        {9, 30, 17, 30, true},
        {22, 0, 6, 0, true}, // H = 30
        {2, 0, 9, 0, false}, // 9 - 2 = 7
        {9, 30, 10, 0, false},
        {9, 30, 7, 0, true},
        {22, 0, 6, 30, true},
        {23, 10, 7, 5, false},
        // 08:00 is the first hour of the day, not the end of the night (H = 8, not 32).
        {23, 0, 8, 0, false},
        {0, 30, 8, 29, false},
        {0, 30, 8, 30, true},
        {23, 59, 7, 59, true},
    };
    for (const auto& c : cases) {
        DateTime last{2026, 3, 9, c.lastH, c.lastM, 0};
        // The dates are one day apart in each case and do not count: 23:00 to 10:00 is eleven real
        // hours, yet false.
        DateTime now{2026, 3, 10, c.nowH, c.nowM, 0};
        EXPECT_EQ(NewDayRule::isNewDay(now, last), c.newDay)
            << c.lastH << ":" << c.lastM << " -> " << c.nowH << ":" << c.nowM;
    }
}

} // namespace
} // namespace tribolan
