#pragma once
// ImageDecoder: encoded image bytes (PNG, JPEG or SVG) into a pixel surface. Bytes that
// do not decode give nothing; they never crash, since they come from the server and the
// database. Other formats are refused, and so is a picture whose header declares a side
// over kMaxSide, before any pixel is allocated: a few bytes of a bogus picture could
// otherwise ask for gigabytes.

#include <memory>
#include <optional>
#include <string_view>

struct SDL_Surface;

namespace tribolan {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
/// A surface owned by the caller, freed with SDL_FreeSurface.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct ImageSize {
    int width = 0;
    int height = 0;
};

class ImageDecoder {
public:
    /// The longest side, in pixels, of a picture this decoder makes.
    static constexpr int kMaxSide = 8192;

    /// Decodes at the picture's own size; nullptr when the bytes are not an image.
    static SurfacePtr decode(std::string_view bytes);
    /// Rasterises an SVG document at a size (0 for one side keeps the aspect ratio;
    /// both 0: its own size); nullptr when it is not SVG that can be read.
    static SurfacePtr decodeSvg(std::string_view svg, int width, int height);
    /// The picture's own size in pixels; nothing when the bytes are not an image.
    static std::optional<ImageSize> probe(std::string_view bytes);
    /// True when the bytes look like an SVG document (its text holds an <svg tag).
    static bool isSvg(std::string_view bytes);
};

} // namespace tribolan
