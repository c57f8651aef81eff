#include "platform/sdl/DrawCommand.h"

#include <cmath>

namespace tribolan {
namespace {

/// Output pixels are whole: a piece may touch pixels a little past its edges. Unrotated
/// pieces start and end on whole pixels already; rotated ones blur over their edges (two
/// units hold a pixel down to a window of half the stage's size).
constexpr float kRounding = 1;
constexpr float kRotatedRounding = 2;

Rect grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

Rect rotatedBounds(const Rect& dst, Point center, float degrees) {
    float radians = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(radians), sn = std::sin(radians);
    Point pivot{dst.x + center.x, dst.y + center.y};
    Point corners[4] = {
        {dst.x, dst.y}, {dst.right(), dst.y}, {dst.x, dst.bottom()}, {dst.right(), dst.bottom()}};
    float l = 1e30f, t = 1e30f, r = -1e30f, b = -1e30f;
    for (const Point& c : corners) {
        float dx = c.x - pivot.x, dy = c.y - pivot.y;
        float x = pivot.x + dx * cs - dy * sn;
        float y = pivot.y + dx * sn + dy * cs;
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    return {l, t, r - l, b - t};
}

} // namespace

Rect DrawCommand::reach() const {
    if (kind == Kind::CopyRotated)
        return intersection(grown(rotatedBounds(dst, center, angle), kRotatedRounding), clip);
    return intersection(grown(dst, kRounding), clip);
}

Rect DrawCommand::cover() const {
    if (alpha != 255 || kind == Kind::CopyRotated) return {};
    if (kind == Kind::Copy && !opaqueTexture) return {};
    // Inner edges step in by the rounding; edges at or past the clip need not, since
    // nothing is drawn beyond it (a picture filling the stage covers the whole stage).
    float l = dst.x <= clip.x ? clip.x : dst.x + kRounding;
    float t = dst.y <= clip.y ? clip.y : dst.y + kRounding;
    float r = dst.right() >= clip.right() ? clip.right() : dst.right() - kRounding;
    float b = dst.bottom() >= clip.bottom() ? clip.bottom() : dst.bottom() - kRounding;
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

} // namespace tribolan
