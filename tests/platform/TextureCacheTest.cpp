/*
 * Checks a cache of SDL textures with a budget in bytes. Each insert or find marks an entry as
 * used in the current frame, which beginFrame moves on, and trimming removes the entries unused
 * for longest but spares those of the current frame. The budget of 100,000 holds two of the test
 * textures, so a third forces a choice.
 */
#include "platform/sdl/TextureCache.h"

#include "platform/media/ImageDecoder.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace tribolan {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_ = SDL_CreateSoftwareRenderer(target_.get());
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        // The cache goes before the renderer, because destroying a renderer also frees its
        // textures and would leave the cache with dangling pointers.
        cache_.reset();
        SDL_DestroyRenderer(renderer_);
    }
    /// A 100 x 100 texture: 40 000 bytes.
    SDL_Texture* texture() {
        return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 100,
                                 100);
    }

    // The software renderer draws into this surface, so it must outlive the renderer; as a member
    // it is freed after TearDown.
    SurfacePtr target_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> cache_ = std::make_unique<TextureCache>(100 * 1000);
};

TEST_F(TextureCacheTest, TheLeastRecentlyUsedGoFirstPastTheBudget) {
    cache_->insert("a", texture());
    cache_->beginFrame();
    cache_->insert("b", texture());
    cache_->beginFrame();
    ASSERT_NE(cache_->find("a"), nullptr); // a is now more recent than b
    cache_->beginFrame();
    // Brings the total to 120,000, so b, last used two frames ago, goes and 80,000 remain.
    cache_->insert("c", texture());
    EXPECT_EQ(cache_->find("b"), nullptr);
    EXPECT_NE(cache_->find("a"), nullptr);
    EXPECT_NE(cache_->find("c"), nullptr);
    EXPECT_LE(cache_->bytes(), cache_->budget());
}

TEST_F(TextureCacheTest, WhatTheCurrentFrameUsesIsKeptEvenPastTheBudget) {
    for (const char* key : {"a", "b", "c", "d"})
        cache_->insert(key, texture());
    EXPECT_EQ(cache_->size(), 4u) << "160 000 bytes, all drawn in this frame";
    cache_->find("a");
    cache_->beginFrame();
    // With e there would be 200,000 bytes; b, c and d go, since the find above made a the latest
    // of the old frame.
    cache_->insert("e", texture());
    EXPECT_EQ(cache_->size(), 2u) << "trimmed once the frame is over";
    EXPECT_NE(cache_->find("a"), nullptr) << "the most recently used one stays";
}

TEST_F(TextureCacheTest, FailuresAreRememberedWithoutATexture) {
    auto failed = cache_->insert("broken", nullptr);
    EXPECT_EQ(failed->texture, nullptr);
    // A failed key gives an entry with a null texture, while an unknown key gives a null entry, so
    // callers can tell "failed before" from "not tried yet".
    EXPECT_EQ(cache_->find("broken"), failed);
    cache_->erase("broken");
    EXPECT_EQ(cache_->find("broken"), nullptr);
}

} // namespace
} // namespace tribolan
