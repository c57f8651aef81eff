#pragma once
// LookPreview: pictures of the stage for the tests that render screens with real fonts.
// While it lives, text is measured with the game's fonts; save() writes the stage to
// TRIBOLAN_PREVIEW_DIR/<name>.png when that is set (to be looked at), else to a
// temporary file, and fails the test when the picture cannot be made.

#include "platform/display/Stage.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/text/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tribolan::test {

class LookPreview {
public:
    LookPreview() : fonts_(std::make_shared<FontLibrary>()) { SdlTextMeasurer::installFor(fonts_); }
    ~LookPreview() { TextMeasurer::install(nullptr); }
    LookPreview(const LookPreview&) = delete;
    LookPreview& operator=(const LookPreview&) = delete;

    void save(Stage& stage, const std::string& name) const {
        const char* dir = std::getenv("TRIBOLAN_PREVIEW_DIR");
        const std::string path =
            dir ? std::string(dir) + "/" + name + ".png"
                : (std::filesystem::temp_directory_path() / ("preview-" + name + ".png")).string();
        std::string error;
        EXPECT_TRUE(Screenshot::save(stage, fonts_, path, 0xFFFFFF, &error)) << error;
    }

private:
    std::shared_ptr<FontLibrary> fonts_;
};

} // namespace tribolan::test
