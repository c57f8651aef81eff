#pragma once
// LayoutPlacement: stacking helpers for content laid out from the top.

#include "platform/display/DisplayObject.h"

namespace tribolan {

class LayoutPlacement {
public:
    /// Bottom edge of an object in its parent's space.
    static float bottomOf(const DisplayObjectPtr& object) {
        const Rect b = object->bounds();
        return b.y + b.height;
    }
    /// Moves an object so that its top edge lies at y.
    static void placeTop(const DisplayObjectPtr& object, float y) {
        object->y += y - object->bounds().y;
    }
};

} // namespace tribolan
