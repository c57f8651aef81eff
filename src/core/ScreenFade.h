#pragma once
// ScreenFade: the short fade that covers a change of screen. The arriving screen is
// built and takes input at once; a veil over it, which takes no taps, clears within
// a quarter of a second (quickly at first, then gently). A change during a fade starts
// it again on the same veil, so there is never more than one; once clear, the veil
// leaves the display and an idle screen has nothing more to draw.

#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/time/Tween.h"

namespace tribolan {

class Scheduler;

class ScreenFade {
public:
    static constexpr int64_t kDurationMs = 250;
    /// The veil's colour (0xRRGGBB): the ink of the palette.
    static constexpr uint32_t kColor = 0x22262B;

    /// Fades over the host's children; without a scheduler there is no fade.
    ScreenFade(Container& host, Scheduler* scheduler);

    /// Puts the veil on top of the host, covering it, and clears it.
    void start();
    bool running() const { return tween_.running(); }
    /// The veil (on the display only while a fade runs).
    const ShapePtr& veil() const { return veil_; }

private:
    Container& host_;
    Scheduler* scheduler_;
    ShapePtr veil_;
    Tween tween_;
};

} // namespace tribolan
