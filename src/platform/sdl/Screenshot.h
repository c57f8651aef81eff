#pragma once
// Screenshot: a display tree drawn into a 1280 x 720 picture with SDL's software
// renderer, and written as PNG. It needs no window and no video driver, so it works
// headless (SDL_VIDEODRIVER=dummy) and beside an open window alike: the tree is
// simply drawn once more, offscreen, with its own textures.

#include "platform/media/ImageDecoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tribolan {

class DisplayObject;
class FontLibrary;

class Screenshot {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    /// The tree drawn over a background colour (0xRRGGBB) into a new ARGB surface;
    /// nullptr (error set) when no surface or renderer can be made.
    static SurfacePtr render(const DisplayObject& root, const std::shared_ptr<FontLibrary>& fonts,
                             uint32_t background = 0xFFFFFF, std::string* error = nullptr);
    /// Renders the tree and writes it to a PNG file; false (error set) when it cannot.
    static bool save(const DisplayObject& root, const std::shared_ptr<FontLibrary>& fonts,
                     const std::string& path, uint32_t background = 0xFFFFFF,
                     std::string* error = nullptr);
};

} // namespace tribolan
