/*
 * Checks a queue that rasterises SVG text under a key and hands each result over once. Work enters
 * through submit; results leave through take, for one key, or takeDone, for a batch limited by
 * bytes. Until then a result counts as outstanding, and waitIdle lets the tests look at finished
 * work.
 */
#include "platform/sdl/SvgRasterQueue.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace tribolan {
namespace {

const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
<rect width="10" height="10" fill="#1F6F78"/></svg>)";
const char* kDot = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
<circle cx="5" cy="5" r="3" fill="#E4572E"/></svg>)";

TEST(SvgRasterQueueTest, MakesEachKeyOnceAndHandsItOverOnce) {
    SvgRasterQueue queue;
    queue.submit("square", kSquare, 40, 40);
    queue.submit("square", kSquare, 40, 40);
    queue.submit("dot", kDot, 20, 20);
    queue.submit("broken", "<svg this is not", 20, 20);
    queue.waitIdle();
    // Three, not four: the second "square" joins the first. The broken one counts too, since a
    // failure is also a result to be collected.
    EXPECT_EQ(queue.outstanding(), 3u);

    auto square = queue.take("square");
    ASSERT_TRUE(square && square->surface);
    EXPECT_EQ(square->surface->w, 40);
    EXPECT_EQ(square->surface->h, 40);
    EXPECT_TRUE(square->opaque);
    EXPECT_FALSE(queue.take("square")) << "taken already";

    auto rest = queue.takeDone(size_t{1} << 30);
    ASSERT_EQ(rest.size(), 2u);
    // "broken" comes first although "dot" was submitted before it, so callers must go by key, not
    // by order of submission.
    EXPECT_EQ(rest[0].key, "broken");
    EXPECT_FALSE(rest[0].surface);
    EXPECT_EQ(rest[1].key, "dot");
    ASSERT_TRUE(rest[1].surface);
    EXPECT_FALSE(rest[1].opaque) << "transparent around the dot";
    EXPECT_EQ(queue.outstanding(), 0u);
    EXPECT_EQ(queue.outstandingBytes(), 0u);
}

TEST(SvgRasterQueueTest, HandsOverABoundedAmountAtATime) {
    SvgRasterQueue queue;
    for (const char* key : {"a", "b", "c"})
        queue.submit(key, kSquare, 40, 40); // 6,400 bytes each
    queue.waitIdle();
    EXPECT_EQ(queue.outstandingBytes(), 3u * 6400);
    // One result makes 6,400, still under 7,000, so a second is added; 12,800 ends the batch.
    EXPECT_EQ(queue.takeDone(7000).size(), 2u) << "stops once past the bound";
    EXPECT_EQ(queue.takeDone(1).size(), 1u) << "at least one";
    EXPECT_EQ(queue.outstandingBytes(), 0u);
}

TEST(SvgRasterQueueTest, AKeyNeededAtOnceIsMadeOnTheSpot) {
    SvgRasterQueue queue;
    for (int i = 0; i < 20; ++i)
        queue.submit("big" + std::to_string(i), kSquare, 800, 800);
    // There is no waitIdle here, so this job may not have started yet; take must still return a
    // finished surface.
    auto last = queue.take("big19");
    ASSERT_TRUE(last && last->surface);
    EXPECT_EQ(last->surface->w, 800);
    EXPECT_FALSE(queue.has("big19"));
}

} // namespace
} // namespace tribolan
