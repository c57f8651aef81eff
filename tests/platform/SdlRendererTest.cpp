/*
 * Draws small trees of display objects into a memory surface through SDL's software renderer and
 * checks the colours of chosen pixels, so no screen is needed. A test builds a root container and
 * calls draw(), which clears to white, renders and flushes; after that the surface can be read.
 * Some tests look instead at the renderer's own counts, the pictures made in the last frame and
 * the contents of the texture cache, to see that work is reused. makeTarget() swaps in another
 * surface and renderer when a test needs a different output size or cache budget.
 */
#include "platform/sdl/SdlRenderer.h"

#include "RenderFixtures.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/log/TraceLog.h"
#include "platform/media/ImageDecoder.h"
#include "platform/sdl/FontLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tribolan {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kTeal = 0x1F6F78;

using render_fixtures::makeShape;
using render_fixtures::sharedFonts;

/// The PNG file of a 2 x 2 picture of one colour.
std::string pngOf(uint32_t color) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(
        surface.get(), nullptr,
        SDL_MapRGBA(surface->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255));
    // 16 KB is ample for a 2 x 2 picture; the stream can't grow past this buffer.
    std::vector<char> buffer(16 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving. Its position is then the length of the file, which
    // has to be read before SDL_RWclose.
    EXPECT_EQ(IMG_SavePNG_RW(surface.get(), out, 0), 0);
    auto length = static_cast<size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    // The length is passed along because a PNG contains zero bytes, which would end a plain C
    // string early.
    return std::string(buffer.data(), length);
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override { makeTarget(1280, 720); }
    void TearDown() override { dropTarget(); }

    // Drops the old target before building the new one, so a test can call it again after SetUp.
    // The cache starts empty each time.
    void makeTarget(int width, int height, size_t budget = TextureCache::kDefaultBudget) {
        dropTarget();
        surface_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, sharedFonts(), budget);
    }
    // Takes things down in the order of their dependence: the renderer with its textures, then the
    // SDL renderer, then the surface it draws into. The null check lets it run before the first
    // target is made, and setting sdl_ to null makes a second call harmless.
    void dropTarget() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
        surface_.reset();
    }

    // Clearing comes first, so nothing of an earlier draw remains. The flush carries out the
    // commands SDL has batched; without it the surface could still show the old pixels.
    void draw(const DisplayObject& root) {
        renderer_->clear(kWhite);
        renderer_->render(root);
        SDL_RenderFlush(sdl_);
    }

    // Takes output pixels, not stage units. The two are the same at 1280 x 720 but differ by a
    // factor of 2 in the test of the output scale.
    uint32_t pixel(int x, int y) const {
        auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    static int channel(uint32_t color, int shift) {
        return static_cast<int>((color >> shift) & 0xFF);
    }
    /// Every channel within `tolerance` of the expected colour.
    ::testing::AssertionResult colorAt(int x, int y, uint32_t expected, int tolerance = 4) const {
        uint32_t got = pixel(x, y);
        for (int shift : {16, 8, 0}) {
            // The tolerance takes up the rounding of blending: with 4, an expected 0x80 accepts
            // 0x7C to 0x84.
            if (std::abs(channel(got, shift) - channel(expected, shift)) > tolerance) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is #%06X, expected #%06X", x, y,
                              got, expected);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }
    /// Pixels of a rectangle darker than mid grey.
    int darkPixels(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                uint32_t c = pixel(x, y);
                // The three channels must add up to less than 384, an average below 128.
                if (channel(c, 16) + channel(c, 8) + channel(c, 0) < 3 * 128) ++count;
            }
        }
        return count;
    }

    SurfacePtr surface_;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// A shape to draw and the colours expected at some points of the stage. The shape comes from a
// function, so it is made when its turn comes.
struct PrimitiveCase {
    const char* what;
    std::function<ShapePtr()> make;
    std::vector<std::pair<Point, uint32_t>> expected;
};

TEST_F(SdlRendererTest, DrawsEachPrimitiveWhereItIs) {
    // The shapes fill x 100 to 300 and y 100 to 200. The points keep a few units away from the
    // outlines, where smoothing would mix two colours.
    const std::vector<PrimitiveCase> cases = {
        {"plain rectangle",
         [] { return makeShape(ShapeKind::Rect, 100, 100, 200, 100, kRed); },
         {{{200, 150}, kRed},
          {{104, 104}, kRed},
          {{96, 150}, kWhite},
          {{304, 150}, kWhite},
          {{200, 204}, kWhite}}},
        {"rounded rectangle",
         [] {
             auto s = makeShape(ShapeKind::Rect, 100, 100, 200, 100, kTeal);
             // The corner's arc has its centre at (140, 140). The point (103, 103) is about 52
             // away from it, more than the radius of 40, so it stays white.
             s->cornerRadius = 40;
             return s;
         },
         {{{200, 150}, kTeal}, {{103, 103}, kWhite}, {{200, 103}, kTeal}, {{103, 150}, kTeal}}},
        {"ellipse",
         [] { return makeShape(ShapeKind::Ellipse, 100, 100, 200, 100, kBlue); },
         {{{200, 150}, kBlue}, {{106, 106}, kWhite}, {{200, 108}, kBlue}, {{294, 194}, kWhite}}},
        {"stroke inside the box",
         [] {
             auto s = makeShape(ShapeKind::Rect, 100, 100, 200, 100, kGreen);
             s->strokeColor = kBlue;
             // The stroke takes up x 100 to 110. If it were centred on the edge it would start at
             // 95, and the white point at x 96 would be blue.
             s->strokeWidth = 10;
             s->cornerRadius = 2;
             return s;
         },
         {{{200, 150}, kGreen}, {{104, 150}, kBlue}, {{200, 196}, kBlue}, {{96, 150}, kWhite}}},
        {"SVG stretched to its box",
         [] {
             auto s = makeShape(ShapeKind::Svg, 100, 100, 200, 100, 0);
             // The square 10 x 10 view is stretched to 200 x 100, so red fills x 100 to 200 and
             // blue 200 to 300. Had it kept its proportions it would be 100 wide in the middle,
             // and the points near the corners would be white.
             s->svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                      R"(<rect width="5" height="10" fill="#ff0000"/>)"
                      R"(<rect x="5" width="5" height="10" fill="#0000ff"/></svg>)";
             return s;
         },
         {{{150, 150}, kRed},
          {{250, 150}, kBlue},
          {{104, 104}, kRed},
          {{296, 196}, kBlue},
          {{305, 150}, kWhite}}},
        {"semi-transparent fill",
         [] {
             auto s = makeShape(ShapeKind::Rect, 100, 100, 200, 100, kRed);
             s->cornerRadius = 10;
             // Half red over white leaves green and blue at about 128, hence 0xFF8080.
             s->fillAlpha = 0.5f;
             return s;
         },
         {{{200, 150}, 0xFF8080}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Container root;
        root.addChild(c.make());
        draw(root);
        for (const auto& [point, color] : c.expected) {
            EXPECT_TRUE(colorAt(static_cast<int>(point.x), static_cast<int>(point.y), color));
        }
    }
}

TEST_F(SdlRendererTest, InvisibleObjectsAndTheirChildrenDrawNothing) {
    Container root;
    auto hiddenGroup = std::make_shared<Container>();
    // Three ways of not being seen are tried: a hidden parent, a hidden shape and an alpha of 0.
    // The blue shape comes last, so it also shows that drawing goes on after the skipped ones.
    hiddenGroup->visible = false;
    hiddenGroup->addChild(makeShape(ShapeKind::Rect, 100, 100, 100, 100, kRed));
    root.addChild(hiddenGroup);
    auto hiddenShape = makeShape(ShapeKind::Ellipse, 300, 100, 100, 100, kRed);
    hiddenShape->visible = false;
    root.addChild(hiddenShape);
    auto transparent = makeShape(ShapeKind::Rect, 500, 100, 100, 100, kRed);
    transparent->alpha = 0;
    root.addChild(transparent);
    root.addChild(makeShape(ShapeKind::Rect, 700, 100, 100, 100, kBlue));

    draw(root);
    EXPECT_TRUE(colorAt(150, 150, kWhite));
    EXPECT_TRUE(colorAt(350, 150, kWhite));
    EXPECT_TRUE(colorAt(550, 150, kWhite));
    EXPECT_TRUE(colorAt(750, 150, kBlue)) << "the visible one still draws";
}

TEST_F(SdlRendererTest, AlphaMultipliesDownTheTree) {
    Container root;
    auto half = std::make_shared<Container>();
    half->alpha = 0.5f;
    half->addChild(makeShape(ShapeKind::Rect, 100, 100, 100, 100, kRed));
    auto quarter = makeShape(ShapeKind::Ellipse, 300, 100, 100, 100, kRed);
    // Multiplied by its parent's 0.5 this gives 0.25, which leaves 255 x 0.75 = 191, or 0xBF, of
    // the white in green and blue.
    quarter->alpha = 0.5f;
    half->addChild(quarter);
    root.addChild(half);

    draw(root);
    EXPECT_TRUE(colorAt(150, 150, 0xFF8080)) << "0.5 over white";
    EXPECT_TRUE(colorAt(350, 150, 0xFFBFBF)) << "0.5 x 0.5 over white";
}

TEST_F(SdlRendererTest, ComposesNestedTransforms) {
    Container root;
    auto scaled = std::make_shared<Container>();
    scaled->x = 400;
    scaled->y = 300;
    scaled->scaleX = scaled->scaleY = 2;
    scaled->addChild(makeShape(ShapeKind::Rect, 10, 10, 20, 20, kRed));
    root.addChild(scaled);

    // Turned a quarter clockwise: the shape's x axis points down the stage.
    auto turned = std::make_shared<Container>();
    turned->x = 800;
    turned->y = 200;
    // A point (u, v) of this container lands at (800 - v, 200 + u). The bar's v of 0 to 40 becomes
    // x 760 to 800 and its u of 0 to 200 becomes y 200 to 400; the plain one's v of 60 to 100
    // becomes x 700 to 740.
    turned->rotation = 90;
    auto bar = makeShape(ShapeKind::Rect, 0, 0, 200, 40, kBlue);
    bar->cornerRadius = 1; // drawn from a texture, through SDL_RenderCopyEx
    turned->addChild(bar);
    auto plain = makeShape(ShapeKind::Rect, 0, 60, 200, 40, kGreen); // filled, rotated
    turned->addChild(plain);
    root.addChild(turned);

    draw(root);
    // The child spans 400 + 2 x 10 = 420 to 400 + 2 x 30 = 460 across, and 320 to 360 down. With
    // an unscaled offset it would start at 410, and x 416 would be red.
    EXPECT_TRUE(colorAt(440, 340, kRed));
    EXPECT_TRUE(colorAt(424, 324, kRed)) << "the child's offset is scaled too";
    EXPECT_TRUE(colorAt(416, 340, kWhite));
    EXPECT_TRUE(colorAt(464, 340, kWhite));

    EXPECT_TRUE(colorAt(780, 300, kBlue)) << "x 760..800, y 200..400";
    EXPECT_TRUE(colorAt(780, 390, kBlue));
    EXPECT_TRUE(colorAt(900, 220, kWhite)) << "where it would be unrotated";
    EXPECT_TRUE(colorAt(720, 300, kGreen)) << "x 700..740";
}

TEST_F(SdlRendererTest, TextIsDrawnInItsBoxAndClippedToIt) {
    ASSERT_TRUE(sharedFonts()->isOpen());
    TextStyle style;
    style.size = 40;
    style.bold = true;
    style.color = 0x000000;

    Container root;
    auto clipped = std::make_shared<TextField>();
    clipped->setStyle(style);
    clipped->setBoxSize(120, 60);
    // Ten wide letters at size 40 need far more than the box's 120 units, so without clipping
    // there would be ink to the right of it.
    clipped->setText("MMMMMMMMMM");
    clipped->x = 100;
    clipped->y = 100;
    root.addChild(clipped);

    auto grown = std::make_shared<TextField>();
    grown->setStyle(style);
    grown->setBoxSize(120, 60);
    // The same text and box as above; this setting alone makes the difference, letting the field
    // grow with its text instead of cutting it.
    grown->setAutoSize(AutoSize::Left);
    grown->setText("MMMMMMMMMM");
    grown->x = 100;
    grown->y = 300;
    root.addChild(grown);

    draw(root);
    EXPECT_GT(darkPixels(100, 100, 220, 160), 500) << "glyphs inside the box";
    // Starts 2 units past the box's edge at 220, so a smoothed edge pixel doesn't count.
    EXPECT_EQ(darkPixels(222, 95, 800, 170), 0) << "nothing past the box";
    EXPECT_GT(darkPixels(222, 300, 800, 360), 500) << "an auto-sized field is not clipped";
}

TEST_F(SdlRendererTest, TextIsAlignedInItsBox) {
    ASSERT_TRUE(sharedFonts()->isOpen());
    struct Case {
        TextAlign align;
        // Worked out for a word about 60 wide: 100 + 30, 100 + 300 and 700 - 30. The tolerance of
        // 35 takes up the font's real width and is still far less than the 270 between two
        // positions.
        float expectedCentre; ///< of the ink, stage x
    };
    // A 600-unit box at x 100: a short word sits at its left, middle or right.
    for (const auto& c :
         {Case{TextAlign::Left, 130}, Case{TextAlign::Center, 400}, Case{TextAlign::Right, 670}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextStyle style;
        style.size = 30;
        style.color = 0x000000;
        style.align = c.align;
        Container root;
        auto field = std::make_shared<TextField>();
        field->setStyle(style);
        field->setBoxSize(600, 50);
        field->setText("HHHH");
        field->x = 100;
        field->y = 100;
        root.addChild(field);
        draw(root);

        double sum = 0;
        int count = 0;
        for (int y = 100; y < 150; ++y) {
            for (int x = 100; x < 700; ++x) {
                uint32_t p = pixel(x, y);
                // One channel is enough, because the text is black on white and its three channels
                // fall together.
                if (channel(p, 16) < 128) {
                    sum += x;
                    ++count;
                }
            }
        }
        // Guards the division below and makes sure there is enough ink for the average to mean
        // something.
        ASSERT_GT(count, 100);
        EXPECT_NEAR(sum / count, c.expectedCentre, 35);
    }
}

TEST_F(SdlRendererTest, BitmapsDrawTheirPictureAtTheirSizeAndFollowNewBytes) {
    Container root;
    auto bitmap = std::make_shared<Bitmap>(pngOf(kBlue));
    bitmap->x = 300;
    bitmap->y = 300;
    // The 2 x 2 picture is stretched to x 300 to 400 and y 300 to 350.
    bitmap->drawWidth = 100;
    bitmap->drawHeight = 50;
    root.addChild(bitmap);

    draw(root);
    EXPECT_TRUE(colorAt(350, 325, kBlue));
    EXPECT_TRUE(colorAt(396, 346, kBlue));
    EXPECT_TRUE(colorAt(405, 325, kWhite));
    EXPECT_TRUE(colorAt(350, 355, kWhite));

    bitmap->setBytes(pngOf(kRed));
    // The size is set again so that the check of the new picture doesn't depend on what setBytes
    // does with it.
    bitmap->drawWidth = 100;
    bitmap->drawHeight = 50;
    draw(root);
    EXPECT_TRUE(colorAt(350, 325, kRed)) << "the new picture, not the cached one";
}

TEST_F(SdlRendererTest, ScrollPanesClipTheirContentAndNestedClipsIntersect) {
    Container root;
    auto outer = std::make_shared<ScrollPane>();
    outer->x = 100;
    outer->y = 100;
    outer->setSize(200, 100);
    auto content = std::make_shared<Container>();
    content->addChild(makeShape(ShapeKind::Rect, 0, 0, 400, 400, kRed));
    auto inner = std::make_shared<ScrollPane>();
    // On the stage the inner pane starts at (250, 150), so its green shape covers x 250 to 400 and
    // y 150 to 300. The outer pane ends at x 300 and y 200, which leaves green only in x 250 to
    // 300, y 150 to 200.
    inner->x = 150;
    inner->y = 50;
    inner->setSize(200, 200);
    inner->setContent(makeShape(ShapeKind::Rect, 0, 0, 150, 150, kGreen));
    content->addChild(inner);
    outer->setContent(content);
    root.addChild(outer);

    draw(root);
    EXPECT_TRUE(colorAt(150, 150, kRed));
    EXPECT_TRUE(colorAt(150, 250, kWhite)) << "below the pane";
    EXPECT_TRUE(colorAt(350, 150, kWhite)) << "right of the pane";
    EXPECT_TRUE(colorAt(275, 175, kGreen)) << "inside both panes";
    EXPECT_TRUE(colorAt(320, 175, kWhite)) << "inside the inner pane only";
    EXPECT_TRUE(colorAt(275, 120, kRed)) << "above the inner pane";
    // Six units in from the pane's right edge, and high enough to miss the green shape.
    EXPECT_NE(pixel(100 + 200 - 6, 110), kRed) << "the scroll bar shows: the content is taller";

    // The inner pane moves up with the content, from y 150 to 90, so the point at y 120 that was
    // red above it is now inside it.
    outer->setScrollY(60);
    draw(root);
    EXPECT_TRUE(colorAt(275, 120, kGreen)) << "scrolled up by 60";
}

TEST_F(SdlRendererTest, NothingIsRasterisedAgainWhenNothingChanged) {
    Container root;
    std::vector<ShapePtr> shapes;
    for (int i = 0; i < 60; ++i) {
        // The colour changes with i, so the 60 shapes differ from each other and can't share one
        // texture.
        auto s = makeShape(i % 2 ? ShapeKind::Ellipse : ShapeKind::Rect,
                           static_cast<float>(i % 10) * 120, static_cast<float>(i / 10) * 110, 100,
                           90, 0x1F6F78 + static_cast<uint32_t>(i));
        s->cornerRadius = 14;
        shapes.push_back(s);
        root.addChild(s);
    }
    std::vector<TextFieldPtr> fields;
    for (int i = 0; i < 20; ++i) {
        auto f = std::make_shared<TextField>();
        f->setBoxSize(200, 60);
        f->setWordWrap(true);
        f->setText("Processo " + std::to_string(i) + " em análise pelo estagiário");
        f->x = static_cast<float>(i % 5) * 250;
        f->y = 400 + static_cast<float>(i / 5) * 70;
        fields.push_back(f);
        root.addChild(f);
    }
    auto bitmap = std::make_shared<Bitmap>(pngOf(kBlue));
    root.addChild(bitmap);

    draw(root);
    EXPECT_GT(renderer_->lastFrame().rasterised, 60);
    // This count runs on over all frames, so it also catches a texture that was made again but
    // left out of the frame's own number.
    uint64_t made = renderer_->cache().insertions();

    draw(root);
    EXPECT_EQ(renderer_->lastFrame().rasterised, 0);
    EXPECT_EQ(renderer_->cache().insertions(), made);

    // The new text is short enough for a single line, so it should cost one picture; the other 19
    // fields and 59 shapes must come from the cache.
    fields[3]->setText("Novo texto");
    shapes[7]->fillColor = kRed;
    draw(root);
    EXPECT_EQ(renderer_->lastFrame().rasterised, 2) << "one text line and one shape";
}

TEST_F(SdlRendererTest, TheTextureCacheStaysWithinItsBudget) {
    // A 100 x 100 texture takes 40,000 bytes. Two of the widest used here, about 119 x 100, still
    // fit into 102,400; three of the smallest do not.
    constexpr size_t kBudget = 100 * 1024; // two 100 x 100 textures and a bit
    makeTarget(1280, 720, kBudget);
    for (int i = 0; i < 20; ++i) {
        Container root;
        root.addChild(
            makeShape(ShapeKind::Ellipse, 10, 10, 100 + static_cast<float>(i), 100, kRed));
        draw(root);
        // Making room must not drop the texture that is about to be drawn.
        EXPECT_TRUE(colorAt(60, 60, kRed)) << "frame " << i;
    }
    EXPECT_LE(renderer_->cache().bytes(), kBudget);
    EXPECT_LE(renderer_->cache().size(), 2u);
}

TEST_F(SdlRendererTest, RasterisesAtTheOutputScale) {
    makeTarget(2560, 1440);
    // The stage keeps its 1280 x 720 units on a surface twice as large, so one unit covers 2 x 2
    // pixels.
    SDL_RenderSetLogicalSize(sdl_, 1280, 720);
    Container root;
    root.addChild(makeShape(ShapeKind::Ellipse, 100, 100, 100, 50, kBlue));

    draw(root);
    EXPECT_FLOAT_EQ(renderer_->outputScale(), 2);
    EXPECT_GE(renderer_->cache().bytes(), 200u * 100u * 4u) << "a 200 x 100 pixel texture";
    // The ellipse's centre is (150, 125) in stage units, doubled here. The next point is inside
    // the doubled box, which starts at (200, 200), but in the corner that the ellipse leaves free.
    EXPECT_TRUE(colorAt(300, 250, kBlue)) << "the centre, in output pixels";
    EXPECT_TRUE(colorAt(205, 205, kWhite));
}

TEST_F(SdlRendererTest, ABrokenPictureIsReportedOnceAndDrawsNothing) {
    TraceLog::startCapture();
    Container root;
    auto broken = makeShape(ShapeKind::Svg, 100, 100, 100, 100, 0);
    // The report is recognised by this name in the captured lines below.
    broken->name = "brokenArt";
    broken->svg = "a drawing that is not SVG";
    root.addChild(broken);

    draw(root);
    // The second draw shows that a failure is remembered: otherwise the picture would be tried
    // again, and logged again, in each frame.
    draw(root);
    TraceLog::stopCapture();
    EXPECT_TRUE(colorAt(150, 150, kWhite));
    int reports = 0;
    for (const auto& line : TraceLog::captured()) {
        if (line.find("brokenArt") != std::string::npos) ++reports;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(renderer_->lastFrame().rasterised, 0);
}

} // namespace
} // namespace tribolan
