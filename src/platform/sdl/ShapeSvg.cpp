/*
 * Turns a shape into a one-element SVG text: the stroke is clamped and halved into an inset first,
 * since SVG centres a stroke on its outline, and the ellipse or rectangle is then shrunk by that
 * inset.
 */
#include "platform/sdl/ShapeSvg.h"
#include "platform/sdl/SvgNumber.h"

#include "platform/display/Shape.h"

#include <algorithm>
#include <cstdio>

namespace tribolan {
namespace {} // namespace

std::string ShapeSvg::hexColor(unsigned color) {
    // Room for seven characters and the terminating zero; the mask drops the bits above the low
    // 24, which would otherwise make the number too long for it.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", color & 0xFFFFFFu);
    return buffer;
}

std::string ShapeSvg::document(const Shape& shape, int pixelWidth, int pixelHeight) {
    float w = shape.shapeWidth;
    float h = shape.shapeHeight;
    float stroke = std::clamp(shape.strokeWidth, 0.0f, std::min(w, h) / 2);
    float inset = stroke / 2;

    std::string paint;
    if (shape.fillAlpha > 0) {
        paint += " fill=\"" + hexColor(shape.fillColor) + "\"";
        if (shape.fillAlpha < 1) paint += " fill-opacity=\"" + svgNumber(shape.fillAlpha) + "\"";
    } else {
        // Written out because SVG fills with black when the attribute is absent.
        paint += " fill=\"none\"";
    }
    if (stroke > 0) {
        paint += " stroke=\"" + hexColor(shape.strokeColor) + "\" stroke-width=\"" +
                 svgNumber(stroke) + "\"";
    }

    std::string body;
    if (shape.kind == ShapeKind::Ellipse) {
        body = "<ellipse cx=\"" + svgNumber(w / 2) + "\" cy=\"" + svgNumber(h / 2) + "\" rx=\"" +
               svgNumber(std::max(0.0f, w / 2 - inset)) + "\" ry=\"" +
               svgNumber(std::max(0.0f, h / 2 - inset)) + "\"" + paint + "/>";
    } else {
        // This is the radius of the stroke's centre line: a 100 x 40 box with stroke 8 and corner
        // radius 10 gives inset 4 and radius 6, so the outer edge still curves at 10.
        float radius = std::clamp(shape.cornerRadius - inset, 0.0f, std::min(w, h) / 2 - inset);
        body = "<rect x=\"" + svgNumber(inset) + "\" y=\"" + svgNumber(inset) + "\" width=\"" +
               svgNumber(std::max(0.0f, w - stroke)) + "\" height=\"" +
               svgNumber(std::max(0.0f, h - stroke)) + "\"";
        if (radius > 0)
            body += " rx=\"" + svgNumber(radius) + "\" ry=\"" + svgNumber(radius) + "\"";
        body += paint + "/>";
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pixelWidth) +
           "\" height=\"" + std::to_string(pixelHeight) + "\" viewBox=\"0 0 " + svgNumber(w) + " " +
           svgNumber(h) + "\" preserveAspectRatio=\"none\">" + body + "</svg>";
}

} // namespace tribolan
