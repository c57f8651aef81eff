#pragma once
// Shape: vector art. Either an SVG document (rasterised once by the renderer and
// cached by its text) drawn into the rectangle (0, 0, width, height), or a primitive
// (rectangle with optional rounded corners, or ellipse) with fill and stroke.

#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <string>

namespace tribolan {

enum class ShapeKind { Rect, Ellipse, Svg };

class Shape : public DisplayObject {
public:
    ShapeKind kind = ShapeKind::Rect;
    float shapeWidth = 0;
    float shapeHeight = 0;
    float cornerRadius = 0;
    uint32_t fillColor = 0xFFFFFF; ///< 0xRRGGBB
    float fillAlpha = 1;           ///< 0: no fill
    uint32_t strokeColor = 0;
    float strokeWidth = 0; ///< 0: no stroke
    std::string svg;       ///< SVG document text when kind is Svg

    Rect localBounds() const override { return {0, 0, shapeWidth, shapeHeight}; }
};

using ShapePtr = std::shared_ptr<Shape>;

} // namespace tribolan
