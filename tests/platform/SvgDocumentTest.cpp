/*
 * Checks how the size of an SVG is read from its root element and how that root is rewritten to
 * fill a given box. The size found first becomes the viewBox of the rewritten text, which is then
 * decoded to pixels to prove that the drawing really stretches.
 */
#include "platform/sdl/SvgDocument.h"

#include "platform/media/ImageDecoder.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace tribolan {
namespace {

TEST(SvgDocumentTest, NaturalSizeComesFromTheRootElement) {
    struct Case {
        const char* svg;
        std::optional<SvgSize> expected;
    };
    // A missing side follows from the viewBox ratio: width 100 with a box of 8 x 4 gives height
    // 100 * 4 / 8 = 50. Percentages count as no size, so the viewBox decides alone.
    const Case cases[] = {
        {"<svg width='40' height='20'/>", SvgSize{40, 20}},
        {"<?xml version='1.0'?><svg viewBox='0 0 8 4'></svg>", SvgSize{8, 4}},
        {"<svg width='100px' viewBox='0,0,8,4'></svg>", SvgSize{100, 50}},
        {"<svg width='100%' height='100%' viewBox='0 0 8 4'></svg>", SvgSize{8, 4}},
        {"<svgx width='3' height='3'/>", std::nullopt},
        {"<svg></svg>", std::nullopt},
    };
    for (const auto& c : cases) {
        auto size = SvgDocument::naturalSize(c.svg);
        ASSERT_EQ(size.has_value(), c.expected.has_value()) << c.svg;
        if (size) {
            EXPECT_FLOAT_EQ(size->width, c.expected->width) << c.svg;
            EXPECT_FLOAT_EQ(size->height, c.expected->height) << c.svg;
        }
    }
}

TEST(SvgDocumentTest, FitToSizesTheRootAndStretchesItsContent) {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" )"
        R"(preserveAspectRatio="xMidYMid"><rect width="10" height="10" fill="#00f"/></svg>)";
    // The last argument is only a fallback size; this root has its own 10 x 10, so {1, 1} must not
    // show up in the viewBox.
    std::string fitted = SvgDocument::fitTo(svg, 60, 20, {1, 1});
    EXPECT_NE(
        fitted.find(R"(width="60" height="20" viewBox="0 0 10 10" preserveAspectRatio="none")"),
        std::string::npos)
        << fitted;
    EXPECT_NE(fitted.find(R"(xmlns="http://www.w3.org/2000/svg")"), std::string::npos);

    SurfacePtr surface = ImageDecoder::decodeSvg(fitted, 60, 20);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 60);
    EXPECT_EQ(surface->h, 20);
    // RGBA32 fixes the byte order in memory on any platform, so index 2 is blue. Rows are stepped
    // by pitch because they may be padded.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    auto* last = static_cast<const uint8_t*>(rgba->pixels) + 19 * rgba->pitch + 59 * 4;
    EXPECT_EQ(last[2], 255) << "the far corner is covered: stretched, not letterboxed";

    EXPECT_NE(SvgDocument::fitTo("<svg/>", 5, 6, {50, 60}).find(R"(viewBox="0 0 50 60")"),
              std::string::npos)
        << "without a size of its own, the box it is drawn into";
}

} // namespace
} // namespace tribolan
