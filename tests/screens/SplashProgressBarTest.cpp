// The splash's progress bar: its fill in proportion to the percentage, never narrower
// than its rounded ends once there is progress, and never past its track.

#include "screens/PormelLogo.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

TEST(SplashProgressBarTest, TheFillFollowsThePercentage) {
    struct Case {
        int percent;
        float width;
    };
    const Case cases[] = {{-5, 0},   {0, 0},       {1, 20},    {2, 20},   {5, 22},
                          {50, 220}, {99, 435.6f}, {100, 440}, {130, 440}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PormelLogo::barFillWidth(c.percent, 440, 20), c.width) << c.percent << " %";
}

} // namespace
} // namespace tribolan
