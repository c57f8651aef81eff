#pragma once
// Tween: a motion over a set time on the game's clock. It hands an eased progress
// (0 at the start, 1 at the end) to a function: once when it starts, then on every
// frame until the time is up, when it hands over exactly 1 and is done. It runs on
// the scheduler's frame callbacks, so it follows the virtual clock in tests and
// costs nothing once done. Dropping or stopping it leaves the motion where it is;
// finish() jumps to the end.

#include "platform/time/Easing.h"
#include "platform/time/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tribolan {

class Tween {
public:
    using Apply = std::function<void(float progress)>;

    Tween();
    /// Starts at once: apply(eased 0) now, then each frame. durationMs <= 0 ends at once.
    Tween(Scheduler& scheduler, int64_t durationMs, Ease ease, Apply apply);
    ~Tween();
    Tween(Tween&&) noexcept;
    Tween& operator=(Tween&&) noexcept;

    /// True from the start until the end has been applied (or it was stopped).
    bool running() const;
    /// Applies the end now and stops.
    void finish();
    /// Stops where it is.
    void stop();

private:
    struct Motion; // stays in place when the tween is moved: the frame callback points at it
    std::unique_ptr<Motion> motion_;
};

} // namespace tribolan
