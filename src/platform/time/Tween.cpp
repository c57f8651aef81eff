/*
 * Drives one timed motion from a scheduler's frame callback. The constructor applies the start
 * value and registers step(), which applies eased progress until the time is up and then goes
 * through finish(). The pending frame handle is the only running state: once it is reset, finish()
 * does nothing.
 */
#include "platform/time/Tween.h"

#include <algorithm>

namespace tribolan {

struct Tween::Motion {
    Scheduler& scheduler;
    int64_t start;
    int64_t duration;
    Ease ease;
    Apply apply;
    ScheduleHandle frames;

    void step() {
        // The integer difference is taken before the cast, so large clock values keep their
        // precision. With start 1000 and duration 400, now 1100 gives 0.25 and 1500 clamps to 1.
        const float t =
            std::clamp(static_cast<float>(scheduler.now() - start) / duration, 0.0f, 1.0f);
        if (t >= 1) {
            finish();
            return;
        }
        if (apply) apply(eased(ease, t));
    }
    void finish() {
        if (!frames.pending()) return;
        // Reset before the last apply, so a callback that calls finish() again cannot apply the
        // end twice.
        frames.reset();
        if (apply) apply(1);
    }
};

Tween::Tween(Scheduler& scheduler, int64_t durationMs, Ease ease, Apply apply) {
    if (durationMs <= 0) {
        if (apply) apply(1);
        return;
    }
    motion_ = std::make_unique<Motion>(
        Motion{scheduler, scheduler.now(), durationMs, ease, std::move(apply), {}});
    if (motion_->apply) motion_->apply(eased(ease, 0));
    Motion* motion = motion_.get();
    motion_->frames = scheduler.onFrame([motion] { motion->step(); });
}

Tween::Tween() = default;
Tween::~Tween() = default;
Tween::Tween(Tween&&) noexcept = default;
Tween& Tween::operator=(Tween&&) noexcept = default;

bool Tween::running() const {
    return motion_ && motion_->frames.pending();
}

void Tween::finish() {
    if (motion_) motion_->finish();
}

void Tween::stop() {
    if (motion_) motion_->frames.reset();
}

} // namespace tribolan
