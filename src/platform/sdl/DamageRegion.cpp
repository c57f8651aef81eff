/*
 * Gathers the areas to redraw as rectangles that do not overlap, so the sum of their areas counts
 * nothing twice. between() fills a region from two draw lists by way of add(), and limitTo() cuts
 * a region to the target or replaces it with the whole target.
 */
#include "platform/sdl/DamageRegion.h"

#include <cmath>

namespace tribolan {

Rect DamageRegion::snapped(const Rect& r) {
    // Rounding goes outwards: an extent from 1.2 to 3.5 becomes 1 to 4, so no unit touched in part
    // is left out.
    float l = std::floor(r.x), t = std::floor(r.y);
    float right = std::ceil(r.right()), bottom = std::ceil(r.bottom());
    return {l, t, right - l, bottom - t};
}

void DamageRegion::add(const Rect& area) {
    if (area.empty()) return;
    Rect grown = snapped(area);
    // Merging may make the rectangle meet others: go on until it meets none.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (!overlaps(rects_[i], grown)) continue;
            grown = grown.united(rects_[i]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            // The erase moved the later rectangles and grown has new edges, so the scan starts
            // over. Each restart leaves one rectangle fewer, so the loop ends.
            break;
        }
    }
    rects_.push_back(grown);
    if (rects_.size() > kMaxRects) mergeAll();
}

void DamageRegion::mergeAll() {
    Rect all;
    for (const Rect& r : rects_)
        all = all.united(r);
    rects_.assign(1, all);
}

float DamageRegion::area() const {
    float sum = 0;
    for (const Rect& r : rects_)
        sum += r.width * r.height;
    return sum;
}

void DamageRegion::limitTo(const Rect& target, float fullShare) {
    std::vector<Rect> kept;
    for (const Rect& r : rects_) {
        Rect inner = intersection(r, target);
        if (!inner.empty()) kept.push_back(inner);
    }
    rects_ = std::move(kept);
    // With the default share and a target of 100 by 100, more than about 6000 damaged units mean a
    // full redraw.
    if (area() > fullShare * target.width * target.height) addAll(target);
}

DamageRegion DamageRegion::between(const std::vector<DrawCommand>& before,
                                   const std::vector<DrawCommand>& after) {
    DamageRegion damage;
    size_t front = 0;
    while (front < before.size() && front < after.size() && before[front].sameAs(after[front]))
        ++front;
    size_t backBefore = before.size(), backAfter = after.size();
    // Stopping at front keeps a command from being matched twice: for [A] and [A, A] only the
    // second A of the longer list is left as the middle.
    while (backBefore > front && backAfter > front &&
           before[backBefore - 1].sameAs(after[backAfter - 1])) {
        --backBefore;
        --backAfter;
    }
    if (backBefore - front == backAfter - front) {
        for (size_t i = front; i < backBefore; ++i) {
            if (before[i].sameAs(after[i])) continue;
            damage.add(before[i].reach());
            damage.add(after[i].reach());
        }
        return damage;
    }
    for (size_t i = front; i < backBefore; ++i)
        damage.add(before[i].reach());
    for (size_t i = front; i < backAfter; ++i)
        damage.add(after[i].reach());
    return damage;
}

} // namespace tribolan
