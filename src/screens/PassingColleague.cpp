#include "screens/PassingColleague.h"

#include "platform/time/Random.h"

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
    const int64_t wait =
        range[0] + static_cast<int64_t>(random_.next() * static_cast<double>(range[1] - range[0]));
    nextPass_ = scheduler_.delay(wait, [this] { pass(); });
}

void PassingColleague::pass() {
    if (passing()) return;
    nextPass_.reset();
    const bool rightwards = random_.next() < 0.5;
    const float from = rightwards ? kLeftX : kRightX;
    const float to = rightwards ? kRightX : kLeftX;
    x = from;
    visible = true;
    gotoAndPlay(1);
    walk_ = Tween(scheduler_, kPassMs, Ease::Linear, [this, from, to](float p) {
        x = from + (to - from) * p;
        if (p >= 1) {
            endPass();
            waitForPass(kWaitMs);
        }
    });
}

void PassingColleague::endPass() {
    visible = false;
    gotoAndStop(1);
}

} // namespace tribolan
