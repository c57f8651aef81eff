/*
 * Checks a button on a real stage: pointer calls on the stage choose its frame, a press and a
 * release inside it make one click, and setLabel writes to the child text field named "label". The
 * fixture lays an 80 by 30 caption, starting at x 10, over a 100 by 40 background, so a point can
 * hit both or the background alone.
 */
#include "platform/display/Button.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto background = std::make_shared<Shape>();
        background->shapeWidth = 100;
        background->shapeHeight = 40;
        button->addChild(background);
        caption->name = "label";
        caption->x = 10;
        caption->setBoxSize(80, 30);
        button->addChild(caption);
        stage->addChild(button);
        clickHandle = button->addEventListener(events::CLICK, [this](const Event&) { ++clicks; });
    }

    StagePtr stage = std::make_shared<Stage>();
    ButtonPtr button = std::make_shared<Button>();
    TextFieldPtr caption = std::make_shared<TextField>();
    ListenerHandle clickHandle;
    int clicks = 0;
};

TEST_F(ButtonTest, StartsStoppedOnItsUpFrame) {
    EXPECT_EQ(button->totalFrames(), 3);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_TRUE(button->buttonMode);
    // A playing clip would move on with each of these ticks, so staying on frame 1 shows that the
    // button begins stopped.
    stage->enterFrame();
    stage->enterFrame();
    EXPECT_EQ(button->currentFrame(), 1);
}

TEST_F(ButtonTest, FramesFollowThePointer) {
    // Frame 1 is up, 2 is over and 3 is down. A release inside goes back to 2, not 1, because the
    // pointer is still over the button.
    stage->pointerMove({50, 5});
    EXPECT_EQ(button->currentFrame(), 2);
    stage->pointerDown({50, 5});
    EXPECT_EQ(button->currentFrame(), 3);
    EXPECT_TRUE(button->isPressed());
    stage->pointerUp({50, 5});
    EXPECT_EQ(button->currentFrame(), 2);
    stage->pointerMove({500, 500});
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(button->isOver());
}

TEST_F(ButtonTest, PressOnTheBackgroundAndReleaseOnTheCaptionIsOneClick) {
    stage->pointerDown({3, 35}); // background only
    stage->pointerUp({50, 10});  // over the caption
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stage->hitTest({50, 10}), button);
}

TEST_F(ButtonTest, LabelSetsTheCaptionField) {
    button->setLabel("Aceitar");
    EXPECT_EQ(caption->text(), "Aceitar");
    EXPECT_EQ(button->label(), "Aceitar");

    TraceLog::setQuiet(true);
    TraceLog::startCapture();
    // This button has no child named "label", so the text is dropped, label() stays empty and the
    // warning names the button.
    Button bare;
    bare.name = "btBare";
    bare.setLabel("Ok");
    EXPECT_EQ(bare.label(), "");
    EXPECT_TRUE(TraceLog::capturedContains("btBare"));
    TraceLog::stopCapture();
    TraceLog::setQuiet(false);
}

} // namespace
} // namespace tribolan
