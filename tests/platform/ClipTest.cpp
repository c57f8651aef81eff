/*
 * Checks a clip's playhead, which is moved by ticks, gotos and labels, and then the keyframe
 * tracks that set a child's properties from the frame shown. Frames count from 1, and a frame's
 * script runs when the playhead enters the frame, not while it stays there. Most playhead tests
 * therefore record script runs and compare the list. Some tests tick the clip directly, while
 * others go through a stage, which ticks the clips attached to it.
 */
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
        clip->setTotalFrames(5);
        for (int f = 1; f <= 5; ++f) {
            // The frame number is captured by value because the script runs long after the loop
            // variable is gone.
            clip->addFrameScript(f, [this, f](Clip&) { entered.push_back(f); });
        }
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            clip->tick();
    }

    ClipPtr clip = std::make_shared<Clip>();
    std::vector<int> entered;
};

TEST_F(ClipTest, FirstTickEntersFrameOneThenPlayingWrapsAround) {
    ticks(1);
    EXPECT_EQ(entered, (std::vector<int>{1}));
    // The first tick enters frame 1 instead of moving on to 2, so seven ticks in all make seven
    // entries, and the seventh wraps round to frame 2.
    ticks(6);
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(ClipTest, SingleFrameClipRunsItsScriptOnceWhilePlaying) {
    Clip still;
    int runs = 0;
    still.addFrameScript(1, [&](Clip&) { ++runs; });
    // With one frame, each wrap lands on the frame already shown. That is not a new entry, so the
    // script does not repeat although the clip is still playing.
    for (int i = 0; i < 5; ++i)
        still.tick();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(still.isPlaying());
}

TEST_F(ClipTest, StoppedClipHoldsItsFrame) {
    ticks(2);
    clip->stop();
    ticks(3);
    EXPECT_EQ(clip->currentFrame(), 2);
    // Playing resumes from the held frame: the next tick enters 3, and the script of frame 2 does
    // not run again.
    clip->play();
    ticks(1);
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3}));
}

TEST_F(ClipTest, GotoRunsTheScriptOfADifferentFrameOnly) {
    ticks(1);
    clip->gotoAndStop(4);
    // Going to the frame already shown runs no script. The gotoAndPlay below still has an effect,
    // as it sets the clip playing again.
    clip->gotoAndStop(4);
    clip->gotoAndPlay(4);
    EXPECT_EQ(entered, (std::vector<int>{1, 4}));
    EXPECT_TRUE(clip->isPlaying());
    clip->gotoAndStop(99); // clamped to the last frame
    EXPECT_EQ(clip->currentFrame(), 5);
    EXPECT_EQ(entered.back(), 5);
}

TEST_F(ClipTest, NextAndPrevFrameStepAndStopAtTheEnds) {
    ticks(1);
    clip->gotoAndStop(5);
    // Unlike playing, stepping does not wrap: from the last frame it stays on 5 instead of going
    // to 1.
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 5);
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(ClipTest, ScriptThatStopsIsHonouredAndALaterGotoResumes) {
    // The pattern of the game's animations: frame 74 stops, a later gotoAndPlay(75)
    // runs 75, which stops again and raises the animation's event.
    auto longClip = std::make_shared<Clip>();
    longClip->setTotalFrames(80);
    int finished = 0;
    auto h = longClip->addEventListener("animationDone", [&](const Event&) { ++finished; });
    longClip->addFrameScript(74, [](Clip& c) { c.stop(); });
    longClip->addFrameScript(75, [](Clip& c) {
        c.stop();
        c.dispatchEvent("animationDone");
    });

    // Frame 74 is reached on the 74th tick and stops the clip, so the remaining 26 ticks must
    // change nothing.
    for (int i = 0; i < 100; ++i)
        longClip->tick();
    EXPECT_EQ(longClip->currentFrame(), 74);

    longClip->gotoAndPlay(75);
    // The extra ticks show that frame 75 holds once its script has stopped the clip, so the event
    // is not raised a second time.
    for (int i = 0; i < 10; ++i)
        longClip->tick();
    EXPECT_EQ(longClip->currentFrame(), 75);
    EXPECT_EQ(finished, 1);
}

TEST_F(ClipTest, GotoInsideAScriptRunsTheNewFramesScriptAfterTheCurrentOneReturns) {
    std::vector<std::string> order;
    clip->addFrameScript(2, [&](Clip& c) {
        order.push_back("2 begins");
        // The goto moves the playhead at once but leaves the script of frame 4 until this one has
        // returned. Scripts therefore do not nest, and the rest of this one already sees frame 4
        // as current.
        c.gotoAndStop(4);
        order.push_back("2 ends at " + std::to_string(c.currentFrame()));
    });
    clip->addFrameScript(4, [&](Clip&) { order.push_back("4"); });

    ticks(2);

    EXPECT_EQ(order, (std::vector<std::string>{"2 begins", "2 ends at 4", "4"}));
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(ClipTest, ScriptsThatGoToEachOtherForEverAreCutOff) {
    int runs = 0;
    clip->addFrameScript(1, [&](Clip& c) {
        ++runs;
        c.gotoAndPlay(2);
    });
    clip->addFrameScript(2, [&](Clip& c) {
        ++runs;
        c.gotoAndPlay(1);
    });

    // This single tick enters frame 1 and starts the chain 1, 2, 1, 2 and so on. Without a limit
    // on the chain, the tick would never return.
    ticks(1);

    EXPECT_EQ(runs, Clip::kMaxScriptChain);
    EXPECT_TRUE(TraceLog::capturedContains("kept moving the playhead"));
    // The clip is usable afterwards.
    clip->addFrameScript(1, {});
    clip->addFrameScript(2, {});
    clip->gotoAndStop(3);
    EXPECT_EQ(entered.back(), 3);
}

TEST_F(ClipTest, ThrowingScriptIsLoggedAndTheClipGoesOn) {
    clip->addFrameScript(2, [](Clip&) { throw std::runtime_error("broken frame"); });
    // The second tick enters the throwing frame. The third still moves on to 3, so the exception
    // neither leaves tick() nor stops the clip.
    ticks(3);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_TRUE(TraceLog::capturedContains("broken frame"));
}

TEST_F(ClipTest, LabelsNameFrames) {
    clip->addLabel("open", 2);
    clip->addLabel("close", 4);
    ticks(1);
    // The current label is the nearest one at or before the playhead. Frame 1 lies before "open"
    // at 2 and has none, while frame 3 further down still counts as "open".
    EXPECT_EQ(clip->currentLabel(), "");

    clip->gotoAndStop("close");
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->gotoAndPlay("open");
    ticks(1);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(clip->currentLabel(), "open");

    // An unknown label leaves the playhead where it was and is logged by name.
    clip->gotoAndStop("nowhere");
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_TRUE(TraceLog::capturedContains("nowhere"));
}

TEST_F(ClipTest, ClipOffTheStageDoesNotAdvance) {
    auto stage = std::make_shared<Stage>();
    // Nothing holds the clip on this stage yet, so the tick does not reach it. Of the four stage
    // ticks in this test, just the two made while it is attached count.
    stage->enterFrame();
    EXPECT_TRUE(entered.empty());

    stage->addChild(clip);
    stage->enterFrame();
    stage->enterFrame();
    clip->removeFromParent();
    stage->enterFrame();

    EXPECT_EQ(entered, (std::vector<int>{1, 2}));
}

TEST_F(ClipTest, StageTicksParentsBeforeChildrenAndSkipsClipsRemovedOnTheWay) {
    auto stage = std::make_shared<Stage>();
    auto parent = std::make_shared<Clip>();
    auto child = std::make_shared<Clip>();
    auto sibling = std::make_shared<Clip>();
    parent->addChild(child);
    stage->addChild(parent);
    stage->addChild(sibling);
    std::vector<std::string> order;
    parent->addFrameScript(1, [&](Clip&) {
        order.push_back("parent");
        // The sibling was on the stage when this pass began. It must still be skipped, so the
        // stage has to check that a clip is attached just before ticking it.
        sibling->removeFromParent();
    });
    child->addFrameScript(1, [&](Clip&) { order.push_back("child"); });
    sibling->addFrameScript(1, [&](Clip&) { order.push_back("sibling"); });

    stage->enterFrame();

    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(ClipTest, ScriptMayRemoveAndDropItsOwnClip) {
    auto holder = std::make_shared<Container>();
    auto doomed = std::make_shared<Clip>();
    bool ranAfter = false;
    doomed->addFrameScript(1, [&](Clip& c) {
        // Once the holder lets go, tick() itself has to keep the clip alive until the script
        // returns, or the stop() below would act on a destroyed object.
        c.removeFromParent(); // the holder had the last reference
        c.stop();
        ranAfter = true;
    });
    holder->addChild(doomed);
    // The weak pointer shows when the clip is destroyed without keeping it alive, and the raw one
    // lets the test tick it without owning it.
    std::weak_ptr<Clip> watch = doomed;
    Clip* raw = doomed.get();
    doomed.reset();

    raw->tick();

    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(watch.expired());
}

// ---- tracks of keyframes ----

class ClipTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        clip->setTotalFrames(20);
        // A track finds its target by this name among the clip's children, so it has to match the
        // name passed to setTrack.
        arm->name = "arm";
        clip->addChild(arm);
    }
    void showFrame(int frame) { clip->gotoAndStop(frame); }

    ClipPtr clip = std::make_shared<Clip>();
    DisplayObjectPtr arm = std::make_shared<DisplayObject>();
};

// Starts a keyframe with just its frame number. Properties a test does not assign stay unset,
// which is different from being zero.
Keyframe key(int frame) {
    Keyframe k;
    k.frame = frame;
    return k;
}

TEST_F(ClipTrackTest, PropertiesHoldFromTheLastKeyframeAndUnsetOnesCarryOver) {
    Keyframe k1 = key(1), k5 = key(5), k9 = key(9);
    k1.x = 10;
    k1.y = 20;
    k5.x = 50; // y carries over from frame 1
    k9.y = 90;
    clip->setTrack("arm", {k9, k1, k5}); // any order

    struct Case {
        int frame;
        float x, y;
    };
    // The last case jumps back from frame 20 to 3, where y must be 20 again and not 90. Values are
    // therefore worked out from the keyframes and not from what was last applied.
    for (Case c : {Case{1, 10, 20}, Case{4, 10, 20}, Case{5, 50, 20}, Case{8, 50, 20},
                   Case{9, 50, 90}, Case{20, 50, 90}, Case{3, 10, 20}}) {
        showFrame(c.frame);
        EXPECT_FLOAT_EQ(arm->x, c.x) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(arm->y, c.y) << "frame " << c.frame;
    }
}

TEST_F(ClipTrackTest, FramesBeforeTheFirstKeyframeShowIt) {
    Keyframe k4 = key(4);
    k4.alpha = 0.5f;
    clip->setTrack("arm", {k4});
    EXPECT_FLOAT_EQ(arm->alpha, 0.5f); // applied as soon as the track is set
    showFrame(2);
    EXPECT_FLOAT_EQ(arm->alpha, 0.5f);
}

TEST_F(ClipTrackTest, TweenInterpolatesWithItsEase) {
    struct Case {
        Ease ease;
        int frame;
        float expected; // x tweened from 0 at frame 1 to 100 at frame 11
    };
    // Progress t is (frame - 1) / 10. In is t squared: frame 9 gives 0.64. Out is 1 - (1 - t)
    // squared: frame 3 gives 1 - 0.64 = 0.36. InOut is 2t squared in the first half, 0.08 at frame
    // 3, and 1 - 2(1 - t) squared in the second, 0.92 at frame 9.
    const Case cases[] = {
        {Ease::Linear, 1, 0}, {Ease::Linear, 6, 50}, {Ease::Linear, 11, 100}, {Ease::In, 6, 25},
        {Ease::In, 9, 64},    {Ease::Out, 6, 75},    {Ease::Out, 3, 36},      {Ease::InOut, 3, 8},
        {Ease::InOut, 6, 50}, {Ease::InOut, 9, 92},
    };
    for (const Case& c : cases) {
        Keyframe from = key(1), to = key(11);
        from.x = 0;
        from.rotation = 0;
        // The tween flag and the ease belong to the keyframe that begins the span; the one that
        // ends it supplies just the target values.
        from.tween = true;
        from.ease = c.ease;
        to.x = 100;
        to.rotation = 90;
        clip->setTrack("arm", {from, to});
        showFrame(c.frame);
        EXPECT_NEAR(arm->x, c.expected, 1e-3) << "ease " << int(c.ease) << " frame " << c.frame;
        // Rotation runs to 90 where x runs to 100 along the same curve, so an x of 25 goes with a
        // rotation of 22.5.
        EXPECT_NEAR(arm->rotation, c.expected * 0.9f, 1e-3);
    }
}

TEST_F(ClipTrackTest, WithoutTweenTheValueJumpsAtTheNextKeyframe) {
    Keyframe from = key(1), to = key(11);
    from.scaleX = 1;
    to.scaleX = 3;
    clip->setTrack("arm", {from, to});
    // Frame 10 is the last one before the second keyframe and must still show the old value whole,
    // not a blend such as 2.8.
    showFrame(10);
    EXPECT_FLOAT_EQ(arm->scaleX, 1);
    showFrame(11);
    EXPECT_FLOAT_EQ(arm->scaleX, 3);
}

TEST_F(ClipTrackTest, VisibilitySwitchesAtKeyframesEvenWhileTweening) {
    Keyframe k1 = key(1), k6 = key(6);
    k1.visible = false;
    k1.x = 0;
    k1.tween = true;
    k6.visible = true;
    k6.x = 10;
    clip->setTrack("arm", {k1, k6});
    // Frame 5 is four fifths of the way from 1 to 6, so x is already 8. A flag has no value in
    // between, so the child stays hidden until frame 6.
    showFrame(5);
    EXPECT_FALSE(arm->visible);
    EXPECT_FLOAT_EQ(arm->x, 8);
    showFrame(6);
    EXPECT_TRUE(arm->visible);
}

TEST_F(ClipTrackTest, ChildFrameSetsANestedClipsFrame) {
    auto face = std::make_shared<Clip>();
    face->name = "face";
    face->setTotalFrames(4);
    std::vector<int> faceFrames;
    face->addFrameScript(3, [&](Clip&) { faceFrames.push_back(3); });
    clip->addChild(face);
    Keyframe k1 = key(1), k5 = key(5);
    k1.childFrame = 1;
    k5.childFrame = 3;
    clip->setTrack("face", {k1, k5});

    // The nested clip is sent to frame 3 and stopped there, which runs its script once. Going back
    // to frame 2 below returns it to its own frame 1.
    showFrame(5);
    showFrame(6); // still 3: the nested script does not run again
    EXPECT_EQ(face->currentFrame(), 3);
    EXPECT_FALSE(face->isPlaying());
    EXPECT_EQ(faceFrames, (std::vector<int>{3}));
    showFrame(2);
    EXPECT_EQ(face->currentFrame(), 1);
}

TEST_F(ClipTrackTest, PlayingThroughTheStageAppliesTracksEachFrame) {
    auto stage = std::make_shared<Stage>();
    Keyframe k1 = key(1), k3 = key(3);
    k1.y = 0;
    k1.tween = true;
    k3.y = 30;
    clip->setTrack("arm", {k1, k3});
    stage->addChild(clip);

    std::vector<float> ys;
    // The first stage tick enters frame 1 and the next two enter 2 and 3, so y is 0, then halfway
    // at 15, then 30. These values have exact float forms, so the list can be compared directly.
    for (int i = 0; i < 3; ++i) {
        stage->enterFrame();
        ys.push_back(arm->y);
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 15, 30}));
}

} // namespace
} // namespace tribolan
