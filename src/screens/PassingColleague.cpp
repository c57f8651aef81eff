/*
 * Runs an endless loop for one clip while it is on the stage: wait, walk, hide, wait again.
 * Entering the stage starts the first wait, the wait's end starts a tween, and the tween's last
 * tick hides the clip and sets the next wait. Leaving the stage cuts the loop at both places, the
 * pending wait and the running walk, so that neither goes on for a clip that is off the stage.
 */
#include "screens/PassingColleague.h"

#include "platform/time/Random.h"

#include <algorithm>

namespace tribolan {

PassingColleague::PassingColleague(Scheduler& scheduler, Random& random)
    : scheduler_(scheduler), random_(random) {}

void PassingColleague::onLayoutBuilt() {
    visible = false;
    gotoAndStop(1);
    stageListeners_ += addEventListener(events::ADDED_TO_STAGE,
                                        [this](const Event&) { waitForPass(kFirstWaitMs); });
    stageListeners_ += addEventListener(events::REMOVED_FROM_STAGE, [this](const Event&) {
        nextPass_.reset();
        walk_.stop();
        endPass();
    });
}

void PassingColleague::waitForPass(const int64_t (&range)[2]) {
    // The random share picks a point in the range: with 0.5 the first wait is 6000 + 0.5 * 6000 =
    // 9000 ms.
    const int64_t wait =
        range[0] + static_cast<int64_t>(random_.next() * static_cast<double>(range[1] - range[0]));
    nextPass_ = scheduler_.delay(wait, [this] { pass(); });
}

void PassingColleague::pass() {
    if (passing()) return;
    // A direct call may come while a wait is pending. Dropping that wait keeps it from adding a
    // second round to the loop.
    nextPass_.reset();
    const bool rightwards = random_.next() < 0.5;
    const float from = rightwards ? kLeftX : kRightX;
    const float to = rightwards ? kRightX : kLeftX;
    // No real pose is negative, so the first tick draws even if the last pass was cut off at pose
    // 0.
    pose_ = -1;
    visible = true;
    walk_ = Tween(scheduler_, kPassMs, Ease::Linear, [this, from, to](float p) {
        walkTo(p, from, to);
        if (p >= 1) {
            endPass();
            waitForPass(kWaitMs);
        }
    });
}

void PassingColleague::walkTo(float share, float from, float to) {
    // Whole poses since the start: half-way, 2650 ms / 66 gives pose 40, held until pose 41 begins
    // at 2706 ms.
    const int64_t pose = static_cast<int64_t>(share * kPassMs) / kPoseMs;
    if (pose == pose_) return; // the pose is held: nothing to draw again
    pose_ = pose;
    gotoAndStop(1 + static_cast<int>((2 * pose) % totalFrames()));
    // The place comes from the pose's start and not from the share, so feet and picture change
    // together. Pose 40 stands at 2640 / 5300, about 0.498 of the way.
    const float posed = std::min(1.0f, static_cast<float>(pose * kPoseMs) / kPassMs);
    x = from + (to - from) * posed;
}

void PassingColleague::endPass() {
    visible = false;
    gotoAndStop(1);
}

} // namespace tribolan
