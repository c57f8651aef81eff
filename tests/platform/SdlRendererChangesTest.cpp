// What renderChanges redraws: nothing when nothing changed, and after every kind of
// change a picture the same as the whole stage drawn afresh.

#include "RenderFixtures.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace tribolan {
namespace {

// Given both to the renderer under test and to the fresh picture; two different values would make
// the bare background count as a difference.
constexpr uint32_t kStageColor = 0xF3EDE4;

using render_fixtures::sharedFonts;

ShapePtr shape(ShapeKind kind, float x, float y, float w, float h, uint32_t fill) {
    return render_fixtures::makeShape(kind, x, y, w, h, fill);
}

const char* kSvgPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
<circle cx="20" cy="20" r="18" fill="#2E86AB"/></svg>)";

/// A stage of the kinds of pieces the screens are made of, named for the changes.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    ShapePtr panel = shape(ShapeKind::Rect, 100, 80, 500, 300, 0xFFFFFF);
    ShapePtr ball = shape(ShapeKind::Ellipse, 200, 150, 90, 90, 0xE4572E);
    ShapePtr card = shape(ShapeKind::Rect, 700, 100, 240, 160, 0x1F6F78);
    ShapePtr art = shape(ShapeKind::Svg, 800, 400, 120, 120, 0);
    TextFieldPtr label = std::make_shared<TextField>();
    ContainerPtr group = std::make_shared<Container>();
    ClipPtr clip = std::make_shared<Clip>();
    ShapePtr hand = shape(ShapeKind::Rect, 0, 0, 60, 8, 0x3A3F47);
    std::shared_ptr<ScrollPane> pane = std::make_shared<ScrollPane>();

    Scene() {
        card->cornerRadius = 12;
        art->svg = kSvgPicture;
        label->setBoxSize(300, 40);
        label->setText("Processo em análise");
        label->x = 120;
        label->y = 420;
        group->x = 300;
        group->y = 500;
        group->addChild(shape(ShapeKind::Rect, 0, 0, 80, 80, 0x7A9E7E));
        clip->x = 1000;
        clip->y = 600;
        // The track below finds its piece by this name, so the two strings must match.
        hand->name = "hand";
        clip->addChild(hand);
        clip->setTotalFrames(4);
        // The hand turns from 0 degrees at frame 1 to 90 at frame 4, so a clip that moves on shows
        // a different picture.
        std::vector<Keyframe> keys(2);
        keys[0].frame = 1;
        keys[0].rotation = 0;
        keys[0].tween = true;
        keys[1].frame = 4;
        keys[1].rotation = 90;
        clip->setTrack("hand", keys);
        // Stopped from the start, so that enterFrame leaves the picture alone until a test plays
        // the clip.
        clip->stop();
        pane->x = 20;
        pane->y = 20;
        // The content is 200 tall in a window of 50, which leaves a scroll range of 150, enough
        // for the scroll to 40 in the cases below.
        pane->setSize(60, 50);
        pane->setContent(shape(ShapeKind::Rect, 0, 0, 60, 200, 0xC0392B));
        // This is the order from back to front. The ball, x 200 to 290 and y 150 to 240, lies on
        // the panel, so moving it also means drawing the panel again where the ball was.
        for (const DisplayObjectPtr& piece :
             std::vector<DisplayObjectPtr>{panel, ball, card, art, label, group, clip, pane})
            stage->addChild(piece);
    }
};

class SdlRendererChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_NE(surface_, nullptr);
        // The software renderer draws into surface_ itself, so the tests can read the result
        // straight from its pixels.
        sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, sharedFonts());
        renderer_->setColors(kStageColor, 0);
    }
    void TearDown() override {
        // The SdlRenderer holds textures that belong to sdl_, so it has to go first. The surface
        // that sdl_ draws into is a member and outlives both.
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
    }

    // Draws what changed since the last call and tells whether anything was drawn. SDL may hold
    // draw commands back in a batch, so the flush is needed before the surface's pixels are read.
    bool present() {
        bool drawn = renderer_->renderChanges(*scene_.stage);
        SDL_RenderFlush(sdl_);
        return drawn;
    }

    /// Pixels that differ from the stage drawn whole by a fresh renderer.
    long differencesFromAFreshPicture() {
        // This picture is made without any memory of earlier frames, so a trace of an old position
        // left in surface_, or a change that was missed, shows up as differing pixels.
        SurfacePtr fresh = Screenshot::render(*scene_.stage, sharedFonts(), kStageColor);
        long differing = 0;
        for (int y = 0; y < 720; ++y) {
            // Rows are found by pitch, as a surface may pad them. The mask leaves alpha out of the
            // comparison.
            auto* a = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch);
            auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fresh->pixels) +
                                                        y * fresh->pitch);
            for (int x = 0; x < 1280; ++x)
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) ++differing;
        }
        return differing;
    }

    Scene scene_;
    SurfacePtr surface_;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

TEST_F(SdlRendererChangesTest, AStageThatDidNotChangeIsNotDrawnAgain) {
    // The first frame has to draw; the refusals below mean something only once a full picture is
    // there.
    ASSERT_TRUE(present());
    EXPECT_EQ(differencesFromAFreshPicture(), 0);
    for (int frame = 0; frame < 3; ++frame) {
        scene_.stage->enterFrame(); // clips tick, but the stopped one holds its frame
        EXPECT_FALSE(present()) << "frame " << frame;
        EXPECT_EQ(renderer_->lastFrame().drawCalls, 0);
    }
}

// One change and the name it has in failure messages. The change gets the renderer too, because
// the last case leaves the stage alone and empties the texture cache, which must also lead to a
// new drawing.
struct ChangeCase {
    const char* what;
    std::function<void(Scene&, SdlRenderer&)> change;
};

TEST_F(SdlRendererChangesTest, EveryChangeOfThePictureIsDrawnAndMatchesAFreshPicture) {
    // The cases run in order on one scene and build on each other: "shown again" needs "hidden"
    // before it, and "child removed" takes the group's first child while the one just added stays.
    // A case put in the middle changes the starting point of those after it.
    const std::vector<ChangeCase> cases = {
        {"moved", [](Scene& s, SdlRenderer&) { s.ball->x += 37; }},
        {"faded", [](Scene& s, SdlRenderer&) { s.card->alpha = 0.4f; }},
        {"hidden", [](Scene& s, SdlRenderer&) { s.panel->visible = false; }},
        {"shown again", [](Scene& s, SdlRenderer&) { s.panel->visible = true; }},
        {"scaled", [](Scene& s, SdlRenderer&) { s.group->scaleX = 1.5f; }},
        {"rotated", [](Scene& s, SdlRenderer&) { s.group->rotation = 30; }},
        {"recoloured", [](Scene& s, SdlRenderer&) { s.card->fillColor = 0xF6AE2D; }},
        {"new text", [](Scene& s, SdlRenderer&) { s.label->setText("Processo arquivado"); }},
        {"child added",
         [](Scene& s, SdlRenderer&) {
             s.group->addChild(shape(ShapeKind::Ellipse, 20, 20, 30, 30, 0x000000));
         }},
        {"child removed", [](Scene& s, SdlRenderer&) { s.group->removeChildAt(0); }},
        {"brought to the front",
         [](Scene& s, SdlRenderer&) { s.stage->setChildIndex(s.panel.get(), 99); }},
        {"clip advanced",
         [](Scene& s, SdlRenderer&) {
             // The clip is set going at frame 2, ticked once and stopped, so the hand ends at
             // another angle than in frame 1 and the clip is still again for the next cases.
             s.clip->gotoAndPlay(2);
             s.stage->enterFrame();
             s.clip->stop();
         }},
        {"scrolled", [](Scene& s, SdlRenderer&) { s.pane->setScrollY(40); }},
        {"picture replaced",
         [](Scene& s, SdlRenderer&) {
             std::string svg = kSvgPicture;
             // 7 is the length of the colour with its '#'. The colour must occur in kSvgPicture,
             // since replace throws when given npos.
             svg.replace(svg.find("#2E86AB"), 7, "#F6AE2D");
             s.art->svg = svg;
         }},
        {"textures dropped", [](Scene&, SdlRenderer& r) { r.clearCache(); }},
    };
    ASSERT_TRUE(present());
    for (const ChangeCase& c : cases) {
        // Each change is presented twice. The first time it must be noticed and drawn correctly;
        // the second time nothing may be left to draw, or the renderer would repaint an idle
        // stage.
        c.change(scene_, *renderer_);
        EXPECT_TRUE(present()) << c.what;
        EXPECT_EQ(differencesFromAFreshPicture(), 0) << c.what;
        EXPECT_FALSE(present()) << c.what << ", drawn a second time";
    }
}

TEST_F(SdlRendererChangesTest, OnlyTheChangedPartIsDrawnAgain) {
    ASSERT_TRUE(present());
    EXPECT_FLOAT_EQ(renderer_->lastFrame().damagedArea, 1280.0f * 720.0f);
    scene_.ball->y += 5;
    ASSERT_TRUE(present());
    // The ball is 90 x 90 and moves by 5, so its old and new places together cover 90 x 95. The
    // limit leaves room for a margin around them.
    EXPECT_LT(renderer_->lastFrame().damagedArea, 120.0f * 120.0f);
    EXPECT_LT(renderer_->lastFrame().drawCalls, 5) << "the background, the panel and the ball";
}

TEST_F(SdlRendererChangesTest, AWindowThatLostItsPictureIsDrawnWhole) {
    ASSERT_TRUE(present());
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_); // what an uncovered or resized window may show
    // The stage itself has not changed, so without this call the renderer would find nothing to do
    // and the black picture would stay.
    renderer_->invalidate();
    ASSERT_TRUE(present());
    EXPECT_FLOAT_EQ(renderer_->lastFrame().damagedArea, 1280.0f * 720.0f);
    EXPECT_EQ(differencesFromAFreshPicture(), 0);
}

TEST_F(SdlRendererChangesTest, ATargetThatLosesItsPixelsIsDrawnWholeOrNotAtAll) {
    // Without a kept picture there is nothing to paint a part over, so a small move of the ball
    // costs the whole 1280 x 720. An unchanged stage is still not drawn.
    renderer_->setKeepsPicture(false);
    ASSERT_TRUE(present());
    EXPECT_FALSE(present());
    scene_.ball->y += 5;
    ASSERT_TRUE(present());
    EXPECT_FLOAT_EQ(renderer_->lastFrame().damagedArea, 1280.0f * 720.0f);
    EXPECT_FALSE(present());
}

TEST_F(SdlRendererChangesTest, WhatAnOpaquePieceHidesIsNotDrawn) {
    auto cover = shape(ShapeKind::Rect, 0, 0, 1280, 720, 0x223344);
    // Added last, it is in front of the other pieces, and it fills the stage. A single draw call
    // then means that even the background was left out.
    scene_.stage->addChild(cover);
    ASSERT_TRUE(present());
    EXPECT_EQ(renderer_->lastFrame().drawCalls, 1) << "only the piece in front";
    EXPECT_GT(renderer_->lastFrame().hidden, 5);
    EXPECT_EQ(differencesFromAFreshPicture(), 0);

    cover->alpha = 0.5f; // see-through: everything behind it is drawn again
    ASSERT_TRUE(present());
    EXPECT_EQ(renderer_->lastFrame().hidden, 0);
    EXPECT_EQ(differencesFromAFreshPicture(), 0);
}

TEST_F(SdlRendererChangesTest, ArtMadeAheadIsDrawnWithoutRasterisingInTheFrame) {
    ASSERT_TRUE(present());
    // The number of pictures a frame makes when none are ready, taken as the base for the count
    // below.
    const int cold = renderer_->lastFrame().rasterised;
    // With the cache still full the next frame would reuse its textures and take nothing from the
    // queue.
    renderer_->clearCache();

    renderer_->prepare(*scene_.stage);
    renderer_->waitForPrepared();
    ASSERT_TRUE(present());
    // The card counts because of its rounded corners; the panel, a plain rectangle, is not among
    // the pieces made ahead.
    EXPECT_EQ(renderer_->lastFrame().adopted, 3) << "the ball, the card and the SVG art";
    EXPECT_EQ(renderer_->lastFrame().rasterised, cold - 3) << "text is made when drawn";
    EXPECT_EQ(renderer_->preparing(), 0u);
    EXPECT_EQ(differencesFromAFreshPicture(), 0);
}

// The first screen's art is queued before the window and its renderer exist, at the
// scale the window is expected to have, as the screen first shows (hidden pieces and
// those off the stage are made later).
TEST_F(SdlRendererChangesTest, ArtMadeBeforeTheRendererExistedIsTakenByIt) {
    for (float x : {400.0f, 1400.0f}) {
        auto unseen = shape(ShapeKind::Svg, x, 300, 200, 200, 0);
        unseen->svg = kSvgPicture;
        // The piece at x 400 is on the stage but hidden; the one at 1400 is visible but wholly
        // past the right edge at 1280. Neither may be made ahead, so the count of adopted pictures
        // stays at 3.
        unseen->visible = x > 1280;
        scene_.stage->addChild(unseen);
    }
    ASSERT_TRUE(present());
    const int cold = renderer_->lastFrame().rasterised;
    struct Case {
        float scale; // the output scale the art was made for
        int reused;  // pieces the frame did not rasterise itself
    };
    // Art made for scale 1 fits this output, so the frame makes 3 pictures fewer. Art made for
    // scale 2 is still taken out of the queue, but it has the wrong size and the frame makes the
    // full number itself.
    for (const Case& c : {Case{1, 3}, Case{2, 0}}) {
        SCOPED_TRACE(c.scale);
        auto queue = std::make_shared<SvgRasterQueue>();
        SdlRenderer::prepareAhead(*scene_.stage, c.scale, {0, 0, 1280, 720}, queue);
        queue->waitIdle();
        // A new renderer starts with an empty cache and no picture to build on, so its first frame
        // needs all the art. The queue is handed over already filled, as it would be at start-up.
        renderer_ =
            std::make_unique<SdlRenderer>(sdl_, sharedFonts(), TextureCache::kDefaultBudget, queue);
        renderer_->setColors(kStageColor, 0);
        ASSERT_TRUE(present());
        EXPECT_EQ(renderer_->lastFrame().adopted, 3) << "the ball, the card and the SVG art";
        EXPECT_EQ(renderer_->lastFrame().rasterised, cold - c.reused);
        EXPECT_EQ(renderer_->preparing(), 0u) << "nothing left behind in the queue";
        EXPECT_EQ(differencesFromAFreshPicture(), 0);
    }
}

TEST_F(SdlRendererChangesTest, ArtStillBeingMadeIsWaitedForNotMadeTwice) {
    // Art as large as the stage is slow to make, which gives the frame a fair chance to start
    // while it is still under way.
    auto big = shape(ShapeKind::Svg, 0, 0, 1280, 720, 0);
    big->svg = kSvgPicture;
    scene_.stage->addChild(big);
    renderer_->prepare(*scene_.stage);
    ASSERT_TRUE(present()); // at once: some art may still be queued or under way
    EXPECT_EQ(renderer_->preparing(), 0u) << "everything the frame needed was taken";
    EXPECT_EQ(differencesFromAFreshPicture(), 0);
    // Read before the wait: if the frame had made a picture that the queue was also making, the
    // queue's copy could arrive later and raise this number.
    uint64_t made = renderer_->cache().insertions();
    renderer_->waitForPrepared();
    EXPECT_FALSE(present());
    EXPECT_EQ(renderer_->cache().insertions(), made) << "nothing made twice";
}

} // namespace
} // namespace tribolan
