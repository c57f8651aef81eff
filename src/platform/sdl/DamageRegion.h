#pragma once
// DamageRegion: the parts of the target that must be drawn again, as a few rectangles
// in whole render units. Rectangles that overlap are merged; past a handful, or when
// most of the target is damaged, the region becomes one bounding rectangle.
//
// `between` compares two frames' draw lists: the commands they share at the front and
// at the back are left alone; in between, commands that differ at the same position
// damage both where they were and where they are, and when the lists differ in length
// the whole middle of both is damaged (an insertion or a removal moves the rest).

#include "platform/sdl/DrawCommand.h"

#include <vector>

namespace tribolan {

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 8;

    void add(const Rect& area);
    /// Everything within `target` (a full redraw).
    void addAll(const Rect& target) { rects_.assign(1, snapped(target)); }
    bool empty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    float area() const;
    /// Rectangles kept within `target`; past `fullShare` of it, the whole target.
    void limitTo(const Rect& target, float fullShare = 0.6f);

    static DamageRegion between(const std::vector<DrawCommand>& before,
                                const std::vector<DrawCommand>& after);

private:
    static Rect snapped(const Rect& r);
    void mergeAll();

    std::vector<Rect> rects_;
};

} // namespace tribolan
