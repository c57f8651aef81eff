#pragma once
// Keyframe: the state of one child of a clip at one frame of the clip's timeline.
// Properties that a keyframe leaves unset keep the value of the previous keyframe.
// Between two keyframes the numeric properties are tweened when `tween` is set on
// the earlier one (with the given ease); visibility switches at the keyframe.

#include "platform/time/Easing.h"

#include <optional>

namespace tribolan {

struct Keyframe {
    int frame = 1; ///< 1-based
    std::optional<float> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
    /// For a nested clip: the frame it shows (gotoAndStop) from this keyframe on.
    std::optional<int> childFrame;
    bool tween = false; ///< tween from this keyframe to the next one
    Ease ease = Ease::Linear;
};

} // namespace tribolan
