#pragma once
// DrawCommand: one thing the renderer puts on the target in a frame: a filled rectangle
// or a copy of a cached texture (rotated or not), with its opacity and the clip it is
// drawn in, all in render units. A frame is a list of them, back to front. Two frames
// whose lists are the same look the same, so comparing lists tells what changed.

#include "platform/display/Geometry.h"
#include "platform/sdl/TextureCache.h"

#include <cstdint>

namespace tribolan {

struct DrawCommand {
    enum class Kind : uint8_t { Fill, Copy, CopyRotated };

    Kind kind = Kind::Fill;
    Rect dst;           ///< render units; for a rotated copy, before rotation
    Rect clip;          ///< whole render units; the target when nothing clips
    uint32_t color = 0; ///< fills: 0xRRGGBB
    uint8_t alpha = 255;
    float angle = 0; ///< rotated copies: degrees clockwise about `center`
    Point center;    ///< relative to dst's corner
    bool flipVertical = false;
    uint64_t textureId = 0; ///< the cache entry's id (0 for fills)
    bool opaqueTexture = false;
    /// Holds the texture until the command is drawn (dropped once the frame is done).
    TextureCache::EntryPtr entry;

    /// Same picture in the same place (the entry itself is not compared, its id is).
    bool sameAs(const DrawCommand& o) const {
        return kind == o.kind && textureId == o.textureId && color == o.color && alpha == o.alpha &&
               angle == o.angle && flipVertical == o.flipVertical && equal(dst, o.dst) &&
               equal(clip, o.clip) && center.x == o.center.x && center.y == o.center.y;
    }
    /// The area it may change, within its clip (rotation and rounding included).
    Rect reach() const;
    /// The area it paints fully opaque (empty when it blends anywhere).
    Rect cover() const;

    static bool equal(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

/// The overlap of two rectangles (empty when they do not meet).
inline Rect intersection(const Rect& a, const Rect& b) {
    float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    float r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    return {l, t, std::max(0.0f, r - l), std::max(0.0f, bt - t)};
}

inline bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

inline bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

} // namespace tribolan
