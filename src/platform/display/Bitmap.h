#pragma once
// Bitmap: a picture from encoded image bytes (PNG, JPEG, SVG...), decoded by the
// renderer and drawn scaled into (0, 0, width, height). A Bitmap whose bytes cannot
// be decoded draws nothing; `decodable()` tells which.

#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tribolan {

class Bitmap : public DisplayObject {
public:
    Bitmap() = default;
    /// Decodes the bytes now to learn the picture's own size (0 x 0 when undecodable).
    explicit Bitmap(std::string bytes);

    const std::string& bytes() const { return bytes_; }
    /// New picture: learns its size and resets the drawn size to it.
    void setBytes(std::string bytes);
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool decodable() const { return pixelWidth_ > 0 && pixelHeight_ > 0; }

    /// Size drawn on the stage; defaults to the picture's own size.
    float drawWidth = 0;
    float drawHeight = 0;

    Rect localBounds() const override { return {0, 0, drawWidth, drawHeight}; }

private:
    std::string bytes_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

} // namespace tribolan
