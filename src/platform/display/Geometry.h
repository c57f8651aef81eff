/*
 * Gives the display list its arithmetic: DisplayObject builds a matrix from position, scale and
 * rotation, multiplies such matrices up the tree, and inverts the product to bring pointer
 * positions back into local space.
 */
#pragma once
// Small value types of the 2D stage: points, rectangles and affine matrices.

#include <algorithm>
#include <cmath>

namespace tribolan {

struct Point {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    // The right and bottom edges are outside, so a point on the edge shared by two boxes lies in
    // one of them: with x 0 and width 10, 10 is out.
    bool contains(Point p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    /// The smallest rectangle holding both (an empty one is ignored).
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

/// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix fromTransform(float x, float y, float scaleX, float scaleY, float rotationDeg) {
        float r = rotationDeg * 3.14159265358979f / 180.0f;
        // Scale acts before rotation. With y pointing down, a positive angle turns clockwise: at
        // 90 degrees (1, 0) goes to (0, 1).
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }
    /// This transform applied after `inner` (parent * child).
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const {
        float det = a * d - b * c;
        // A zero scale leaves no inverse. The identity stands in for it, so callers that must
        // know, such as Stage's toLocal, test the determinant first.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// Bounds of a transformed rectangle.
    Rect apply(const Rect& r) const {
        Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}),
                      apply(Point{r.x, r.bottom()}), apply(Point{r.right(), r.bottom()})};
        // Seeded from a corner, not 0, which would stretch bounds lying away from the origin. A 10
        // x 20 box turned 90 degrees gives x -20 to 0, y 0 to 10.
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

} // namespace tribolan
