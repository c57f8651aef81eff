#pragma once
// ShapeSvg: the SVG document of a primitive shape (rectangle with rounded corners or
// ellipse, fill and stroke), so that primitives are rasterised anti-aliased by the
// same SVG reader as drawn art. The stroke lies inside the shape's box, so a shape
// never draws outside its bounds.

#include <string>

namespace tribolan {

class Shape;

class ShapeSvg {
public:
    /// The document drawing the primitive into (0, 0, width, height) at a pixel size.
    static std::string document(const Shape& shape, int pixelWidth, int pixelHeight);
    /// "#RRGGBB" of a 0xRRGGBB colour.
    static std::string hexColor(unsigned color);
};

} // namespace tribolan
