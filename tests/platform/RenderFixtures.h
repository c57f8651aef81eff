#pragma once
// Small helpers shared by the renderer tests: the fonts, opened once, and a shape.

#include "platform/display/Shape.h"
#include "platform/sdl/FontLibrary.h"

#include <memory>

namespace tribolan::render_fixtures {

inline std::shared_ptr<FontLibrary> sharedFonts() {
    static auto fonts = [] {
        auto library = std::make_shared<FontLibrary>();
        library->open();
        return library;
    }();
    return fonts;
}

inline ShapePtr makeShape(ShapeKind kind, float x, float y, float w, float h, uint32_t fill) {
    auto shape = std::make_shared<Shape>();
    shape->kind = kind;
    shape->x = x;
    shape->y = y;
    shape->shapeWidth = w;
    shape->shapeHeight = h;
    shape->fillColor = fill;
    return shape;
}

} // namespace tribolan::render_fixtures
