#pragma once
// Easing: how a motion spreads over its time. A progress t from 0 to 1 becomes the
// share of the way covered: linear, slow at the start (in), slow at the end (out), or
// slow at both ends (in and out). Clip keyframes and tweens use the same curves.

namespace tribolan {

enum class Ease { Linear, In, Out, InOut };

/// The share of the way covered at progress t (0..1) with this ease.
constexpr float eased(Ease ease, float t) {
    switch (ease) {
    case Ease::In:
        return t * t;
    case Ease::Out:
        return t * (2 - t);
    case Ease::InOut:
        return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::Linear:
        break;
    }
    return t;
}

} // namespace tribolan
