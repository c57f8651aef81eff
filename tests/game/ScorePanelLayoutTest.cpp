// The score panel as drawn: the change of points rises over the panel during its pulse
// without running over the coin in the panel's corner.

#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tribolan::test {
namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(ScorePanelLayoutTest, TheChangeOfPointsNeverCoversTheCoin) {
    const char* source = std::getenv("TRIBOLAN_SOURCE_DIR");
    LayoutLibrary layouts;
    ASSERT_TRUE(
        layouts.loadFolder(std::string(source ? source : TRIBOLAN_SOURCE_DIR) + "/assets/layouts"));
    auto panel = layouts.createAs<Clip>("ScorePanel");
    ASSERT_TRUE(panel);
    auto coin = panel->getChildByName("coin");
    auto incr = std::dynamic_pointer_cast<Container>(panel->getChildByName("incr"));
    ASSERT_TRUE(coin && incr);
    auto text = std::dynamic_pointer_cast<TextField>(incr->getChildByName("textIncrease"));
    ASSERT_TRUE(text);
    for (int frame = 1; frame <= panel->totalFrames(); ++frame) {
        panel->gotoAndStop(frame);
        if (incr->alpha <= 0) continue;
        const Rect box{incr->x + text->x, incr->y + text->y, text->boxWidth(), text->boxHeight()};
        EXPECT_FALSE(overlap(box, coin->bounds())) << "frame " << frame;
    }
}

} // namespace
} // namespace tribolan::test
