/*
 * Saves a stage to a PNG in the temporary folder, reads it back with SDL_image and checks its size
 * and two pixels, one in an orange block and one in the bare background. The fixture puts the
 * process id in the file name, so test processes running side by side don't overwrite each other's
 * picture. One test saves straight from the stage, one goes through an open headless window, and
 * the last expects an error text that names the path.
 */
#include "platform/sdl/Screenshot.h"

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace tribolan {
namespace {

namespace fs = std::filesystem;

uint32_t pixelOf(SDL_Surface* surface, int x, int y) {
    // Converting first gives 4-byte pixels in a known channel order, whatever format the PNG was
    // loaded in; the mask then drops alpha.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    auto* row = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ =
            fs::temp_directory_path() / ("tribolan-shot-" + std::to_string(::getpid()) + ".png");
        auto block = std::make_shared<Shape>();
        block->x = 600;
        block->y = 300;
        block->shapeWidth = 80;
        block->shapeHeight = 40;
        block->fillColor = 0xE4572E;
        stage_.addChild(block);
    }
    // fs::remove returns false when there is no file, as after the test that saves elsewhere.
    void TearDown() override { fs::remove(path_); }

    /// The PNG read back: 1280 x 720, the block drawn over the background.
    void expectPicture(uint32_t background) {
        SurfacePtr loaded(IMG_Load(path_.string().c_str()));
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        EXPECT_EQ(loaded->w, 1280);
        EXPECT_EQ(loaded->h, 720);
        // The block spans x 600 to 680 and y 300 to 340, so this is its centre.
        EXPECT_EQ(pixelOf(loaded.get(), 640, 320), 0xE4572Eu);
        EXPECT_EQ(pixelOf(loaded.get(), 10, 10), background);
    }

    fs::path path_;
    Stage stage_;
    std::shared_ptr<FontLibrary> fonts_ = std::make_shared<FontLibrary>();
};

TEST_F(ScreenshotTest, WritesTheStageAsA1280By720Png) {
    std::string error;
    ASSERT_TRUE(Screenshot::save(stage_, fonts_, path_.string(), 0x102030, &error)) << error;
    expectPicture(0x102030);
}

TEST_F(ScreenshotTest, WorksBesideAnOpenWindow) {
    WindowOptions options;
    options.headless = true;
    SdlWindow window(stage_, fonts_, options);
    ASSERT_TRUE(window.open());
    window.present();
    std::string error;
    ASSERT_TRUE(window.saveScreenshot(path_.string(), &error)) << error;
    expectPicture(options.stageColor);
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenIsAnError) {
    std::string error;
    EXPECT_FALSE(Screenshot::save(stage_, fonts_, "/nonexistent-folder/shot.png", 0, &error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

} // namespace
} // namespace tribolan
