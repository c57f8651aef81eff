/*
 * Drives a scroll pane through the stage's pointer and wheel calls and reads back its scroll, its
 * content's position and its bar. A scroll of s puts the content at y = -s, and s stays between 0
 * and the content height less the pane height, here 500 - 100 = 400. The content's height is a
 * plain field, so after changing it a test calls refresh() to bring the range and the bar up to
 * date. Two counters show which clicks reach the content and which wheel events get past the pane.
 */
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

/// A screen holding a backdrop and, in front of it, a 200 x 100 pane at (100, 100)
/// over a 500-tall content. The screen counts the wheel events that bubble up to it.
class ScrollPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        backdrop->shapeWidth = Stage::kWidth;
        backdrop->shapeHeight = Stage::kHeight;
        stage->addChild(screen);
        screen->addChild(backdrop);
        pane->x = pane->y = 100;
        pane->setSize(200, 100);
        content->shapeWidth = 200;
        content->shapeHeight = 500;
        pane->setContent(content);
        screen->addChild(pane);
        subs += content->addEventListener(events::CLICK, [this](const Event&) { ++clicks; });
        subs +=
            screen->addEventListener(events::MOUSE_WHEEL, [this](const Event&) { ++wheelsBehind; });
    }

    // Presses at fromY, moves in two equal steps and releases at toY. Moving up raises the scroll.
    // For the pane to take the press, fromY must lie in its y 100 to 200; x 150 is inside it.
    void drag(float fromY, float toY) {
        stage->pointerDown({150, fromY});
        stage->pointerMove({150, (fromY + toY) / 2});
        stage->pointerMove({150, toY});
        stage->pointerUp({150, toY});
    }

    StagePtr stage = std::make_shared<Stage>();
    ContainerPtr screen = std::make_shared<Container>();
    ShapePtr backdrop = std::make_shared<Shape>();
    ScrollPanePtr pane = std::make_shared<ScrollPane>();
    ShapePtr content = std::make_shared<Shape>();
    Subscriptions subs;
    int clicks = 0;
    int wheelsBehind = 0;
};

TEST_F(ScrollPaneTest, DraggingScrollsAndClampsToTheEnds) {
    EXPECT_FLOAT_EQ(pane->maxScroll(), 400);
    drag(190, 130); // content moves up 60
    EXPECT_FLOAT_EQ(pane->scrollY(), 60);
    EXPECT_FLOAT_EQ(content->y, -60);

    drag(110, 190); // back down 80: clamped at the top
    EXPECT_FLOAT_EQ(pane->scrollY(), 0);

    pane->setScrollY(390);
    // 390 + 80 would be 470, so the scroll stops at the end, 400.
    drag(190, 110);
    EXPECT_FLOAT_EQ(pane->scrollY(), 400);
}

TEST_F(ScrollPaneTest, DragFollowsThePointerOutsideThePane) {
    stage->pointerDown({150, 190});
    stage->pointerMove({150, 50}); // above the pane, over the backdrop
    // The part of the move above the pane's top edge at y 100 counts too: 190 - 50 = 140.
    EXPECT_FLOAT_EQ(pane->scrollY(), 140);
    stage->pointerUp({150, 50});
    EXPECT_FALSE(pane->dragging());
    stage->pointerMove({150, 10});
    EXPECT_FLOAT_EQ(pane->scrollY(), 140);
}

TEST_F(ScrollPaneTest, ADragMakesNoClickButASmallWobbleStillDoes) {
    struct Case {
        float moveBy;
        int clicks;
        float scroll;
    };
    // Up to 8 units either way is still a click and leaves the scroll alone. At 9 the press turns
    // into a drag, and the scroll takes all 9, not just the part past the limit.
    for (Case c : {Case{0, 1, 0}, Case{8, 1, 0}, Case{-8, 1, 0}, Case{9, 0, 9}}) {
        clicks = 0;
        // Starting at 100 leaves room both ways; from 0, a wrong scroll by -8 would be hidden by
        // the clamp.
        pane->setScrollY(100);
        stage->pointerDown({150, 150});
        stage->pointerMove({150, 150 - c.moveBy});
        stage->pointerUp({150, 150 - c.moveBy});
        EXPECT_EQ(clicks, c.clicks) << "moved " << c.moveBy;
        EXPECT_FLOAT_EQ(pane->scrollY(), 100 + c.scroll) << "moved " << c.moveBy;
    }
}

TEST_F(ScrollPaneTest, WheelScrollsByStepsAndIsSwallowed) {
    pane->wheelStep = 40;
    stage->wheel({150, 150}, -2); // towards the player: down the content
    // Two steps of 40. The next calls give 80 - 40 = 40, then 40 - 200, which is clamped to 0.
    EXPECT_FLOAT_EQ(pane->scrollY(), 80);
    stage->wheel({150, 150}, 1);
    EXPECT_FLOAT_EQ(pane->scrollY(), 40);
    stage->wheel({150, 150}, 5);
    EXPECT_FLOAT_EQ(pane->scrollY(), 0);
    EXPECT_EQ(wheelsBehind, 0);

    stage->wheel({600, 600}, 1); // outside the pane: over the backdrop
    EXPECT_EQ(wheelsBehind, 1);
}

TEST_F(ScrollPaneTest, ContentThatFitsDoesNotScrollAndStillSwallowsTheWheel) {
    content->shapeHeight = 80;
    pane->refresh();

    stage->wheel({150, 150}, -1);
    drag(190, 110);

    EXPECT_FLOAT_EQ(pane->maxScroll(), 0);
    EXPECT_FLOAT_EQ(pane->scrollY(), 0);
    EXPECT_EQ(wheelsBehind, 0);
    EXPECT_FALSE(pane->barState().visible);
}

TEST_F(ScrollPaneTest, BarThumbShowsTheWindowOverTheContent) {
    content->shapeHeight = 250;
    pane->refresh();
    ScrollBarState bar = pane->barState();
    EXPECT_TRUE(bar.visible);
    EXPECT_FLOAT_EQ(bar.thumbHeight, 40); // 100 * 100 / 250
    EXPECT_FLOAT_EQ(bar.thumbY, 0);
    pane->setScrollY(75);
    // 75 is half of the scroll range 250 - 100 = 150, and the thumb can travel 100 - 40 = 60.
    EXPECT_FLOAT_EQ(pane->barState().thumbY, 30); // halfway down the free 60
    pane->setScrollY(150);
    EXPECT_FLOAT_EQ(pane->barState().thumbY, 60);

    content->shapeHeight = 10000; // never thinner than the minimum
    pane->refresh();
    bar = pane->barState();
    EXPECT_FLOAT_EQ(bar.thumbHeight, ScrollPane::kMinThumb);
    // The scroll is still 150 after the content grew, out of a range of 10000 - 100 = 9900.
    EXPECT_FLOAT_EQ(bar.thumbY, (100 - ScrollPane::kMinThumb) * 150 / 9900);
}

TEST_F(ScrollPaneTest, ShrinkingContentPullsTheScrollBackIntoRange) {
    pane->setScrollY(400);
    content->shapeHeight = 250;
    pane->refresh();
    EXPECT_FLOAT_EQ(pane->scrollY(), 150);
    EXPECT_FLOAT_EQ(content->y, -150);
}

TEST_F(ScrollPaneTest, ContentOutsideTheWindowTakesNoHits) {
    EXPECT_EQ(stage->hitTest({150, 150}), content);
    // The point is 150 down the content, well within its 500, so without the clip it would be hit.
    EXPECT_EQ(stage->hitTest({150, 250}), backdrop) << "content below the window is clipped";
    EXPECT_EQ(pane->clipRect().height, 100);
}

TEST_F(ScrollPaneTest, LeavingTheStageEndsTheDrag) {
    stage->pointerDown({150, 190});
    pane->removeFromParent();
    // The pane leaves with the button still down, so the drag has to end without waiting for
    // pointerUp, which comes later and must do no harm.
    EXPECT_FALSE(pane->dragging());
    stage->pointerMove({150, 100});
    EXPECT_FLOAT_EQ(pane->scrollY(), 0);
    stage->pointerUp({150, 100});
}

TEST_F(ScrollPaneTest, ReplacingTheContentStartsAtTheTop) {
    pane->setScrollY(200);
    auto other = std::make_shared<Shape>();
    other->shapeHeight = 300;
    pane->setContent(other);
    EXPECT_FLOAT_EQ(pane->scrollY(), 0);
    EXPECT_EQ(pane->numChildren(), 1u);
    EXPECT_EQ(content->parent(), nullptr);
    // Null is a valid content: it leaves nothing to scroll.
    pane->setContent(nullptr);
    EXPECT_FLOAT_EQ(pane->maxScroll(), 0);
}

} // namespace
} // namespace tribolan
