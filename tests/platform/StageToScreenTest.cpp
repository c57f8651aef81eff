/*
 * Checks how a fixed 1280 x 720 stage is fitted into a window rectangle: one scale serves both
 * axes, and the origin centres the scaled stage inside the window. A rectangle is then sent
 * through the finished mapping, and a window without area must still give a mapping.
 */
#include "platform/web/StageToScreen.h"

#include <gtest/gtest.h>

using namespace tribolan;

namespace {

struct LetterboxCase {
    const char* name;
    float winX, winY, winW, winH;
    float scale, originX, originY;
};

TEST(StageToScreenTest, LetterboxesTheStageInTheWindow) {
    const LetterboxCase cases[] = {
        {"exact size", 100, 50, 1280, 720, 1.0f, 100, 50},
        {"full HD", 0, 0, 1920, 1080, 1.5f, 0, 0},
        {"wider: bars left and right", 10, 20, 1600, 720, 1.0f, 10 + 160, 20},
        {"taller: bars above and below", 0, 0, 640, 720, 0.5f, 0, 180},
    };
    for (const auto& c : cases) {
        // The smaller ratio sets the scale: 1600 x 720 gives min(1.25, 1) = 1, and the spare 320
        // is split into 160 a side, added to the window's own x.
        auto m = StageToScreen::letterbox(c.winX, c.winY, c.winW, c.winH, 1280, 720);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.name;
        EXPECT_FLOAT_EQ(m.originX, c.originX) << c.name;
        EXPECT_FLOAT_EQ(m.originY, c.originY) << c.name;
    }
}

TEST(StageToScreenTest, MapsTheLoginRectangleOntoTheDesktop) {
    auto m = StageToScreen::letterbox(200, 100, 1920, 1200, 1280, 720); // 1.5, bars of 60
    Rect r = m.toScreen({54, 0, 1172, 720});
    EXPECT_FLOAT_EQ(r.x, 200 + 54 * 1.5f);
    EXPECT_FLOAT_EQ(r.y, 100 + 60);
    EXPECT_FLOAT_EQ(r.width, 1172 * 1.5f);
    EXPECT_FLOAT_EQ(r.height, 1080);
}

TEST(StageToScreenTest, AMinimisedWindowGivesAUsableMapping) {
    // With no area the ratio would be 0, so the scale falls back to 1.
    auto m = StageToScreen::letterbox(5, 6, 0, 0, 1280, 720);
    EXPECT_FLOAT_EQ(m.scale, 1);
    EXPECT_FLOAT_EQ(m.originX, 5);
    EXPECT_EQ(StageToScreen::forWindow(nullptr, 1280, 720).scale, 1);
}

} // namespace
