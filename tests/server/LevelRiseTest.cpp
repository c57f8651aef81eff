// The level an upload may bring a match to: never lower, one level at a time at its threshold,
// each rise's bonus counted towards the next threshold.

#include "LevelRise.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

struct RiseCase {
    long long current;
    long long asked;
    long long points;
    long long level;
    long long bonus;
};

TEST(LevelRise, FollowsTheThresholds) {
    GameSettings settings; // thresholds 700, 2000, 160000; bonuses -100, 600, 100000
    const RiseCase cases[] = {
        {1, 1, 5000, 1, 0},                                   // not asked
        {2, 1, 5000, 2, 0},                                   // never down
        {3, 0, 0, 3, 0},                                      // never down, even to "every level"
        {1, 2, 699, 1, 0},                                    // one point short
        {1, 2, 700, 2, -100},                                 // exactly at the threshold
        {1, 3, 2099, 2, -100},                                // level 2's bonus leaves 1999 < 2000
        {1, 3, 2100, 3, 500},                                 // 2100 - 100 = 2000: both
        {2, 3, 2000, 3, 600},  {3, 9, 10'000'000, 4, 100000}, // nothing above level 4
        {0, 2, 700, 2, -100},                                 // a level below 1 plays as 1
    };
    for (const RiseCase& item : cases) {
        LevelRiseResult result = LevelRise::apply(item.current, item.asked, item.points, settings);
        EXPECT_EQ(result.level, item.level)
            << item.current << "->" << item.asked << " at " << item.points;
        EXPECT_EQ(result.bonus, item.bonus)
            << item.current << "->" << item.asked << " at " << item.points;
    }
}

} // namespace
} // namespace tribolan::server
