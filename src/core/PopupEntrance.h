#pragma once
// PopupEntrance: how a pop-up or dialog arrives. Its card grows about its own centre
// from 90 % to its full size with an ease-out, turning fully opaque, and the veil
// behind it darkens with it. The card takes taps from the first frame: the motion
// never holds the player up. Playing again first puts the card back to its rest; so
// does finish(). Without a scheduler the card simply appears.

#include "platform/display/DisplayObject.h"
#include "platform/time/Tween.h"

namespace tribolan {

class Scheduler;

class PopupEntrance {
public:
    static constexpr int64_t kDurationMs = 200;
    static constexpr float kStartScale = 0.9f;
    static constexpr float kStartAlpha = 0.65f;

    /// The card's size at a progress of the entrance (0 at the start, 1 at the end).
    static constexpr float scaleAt(float progress) {
        return kStartScale + (1 - kStartScale) * progress;
    }

    /// Starts the entrance of `card`, placed where it rests at its full size, and of
    /// the veil behind it (may be null).
    void play(Scheduler* scheduler, const DisplayObjectPtr& card,
              const DisplayObjectPtr& dimmer = nullptr);
    bool running() const { return tween_.running(); }
    /// Puts the card at its rest now.
    void finish() { tween_.finish(); }

private:
    struct Rest {
        float x, y, scaleX, scaleY, alpha, dimmerAlpha;
        Point centre; ///< of the card's content, in its own space
    };
    static void apply(DisplayObject& card, DisplayObject* dimmer, const Rest& rest, float progress);

    Tween tween_;
};

} // namespace tribolan
