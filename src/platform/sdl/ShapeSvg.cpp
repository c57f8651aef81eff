#include "platform/sdl/ShapeSvg.h"

#include "platform/display/Shape.h"

#include <algorithm>
#include <cstdio>

namespace tribolan {
namespace {

std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string text(buffer);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace

std::string ShapeSvg::hexColor(unsigned color) {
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
        if (shape.fillAlpha < 1) paint += " fill-opacity=\"" + number(shape.fillAlpha) + "\"";
    } else {
        paint += " fill=\"none\"";
    }
    if (stroke > 0) {
        paint += " stroke=\"" + hexColor(shape.strokeColor) + "\" stroke-width=\"" +
                 number(stroke) + "\"";
    }

    std::string body;
    if (shape.kind == ShapeKind::Ellipse) {
        body = "<ellipse cx=\"" + number(w / 2) + "\" cy=\"" + number(h / 2) + "\" rx=\"" +
               number(std::max(0.0f, w / 2 - inset)) + "\" ry=\"" +
               number(std::max(0.0f, h / 2 - inset)) + "\"" + paint + "/>";
    } else {
        float radius = std::clamp(shape.cornerRadius - inset, 0.0f, std::min(w, h) / 2 - inset);
        body = "<rect x=\"" + number(inset) + "\" y=\"" + number(inset) + "\" width=\"" +
               number(std::max(0.0f, w - stroke)) + "\" height=\"" +
               number(std::max(0.0f, h - stroke)) + "\"";
        if (radius > 0) body += " rx=\"" + number(radius) + "\" ry=\"" + number(radius) + "\"";
        body += paint + "/>";
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pixelWidth) +
           "\" height=\"" + std::to_string(pixelHeight) + "\" viewBox=\"0 0 " + number(w) + " " +
           number(h) + "\" preserveAspectRatio=\"none\">" + body + "</svg>";
}

} // namespace tribolan
