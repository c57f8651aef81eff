#pragma once
// PassingColleague: a colleague who now and then walks across the menu's office, from
// the edge of the menu's panel to the far side or back. Between passes she is hidden and
// her walk cycle stands still, so the office costs nothing to draw; a pass takes a few
// seconds and comes rarely (the first one soon after the menu shows, then about every
// two minutes). The walk cycle is the clip's timeline, shown "on twos": every second
// frame of it, each held for two display frames, and she moves on with each new pose.
// So a pass draws 15 pictures a second rather than 30: a window that draws itself whole
// at each change spends half as much on her.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"

namespace tribolan {

class Random;

class PassingColleague : public Clip, public LayoutAware {
public:
    /// Where a pass starts and ends (stage units, her feet) and how long it takes.
    static constexpr float kLeftX = 440;
    static constexpr float kRightX = 1345;
    static constexpr int64_t kPassMs = 5300;
    /// How long each pose of the walk is held.
    static constexpr int64_t kPoseMs = 66;
    /// The waits before a pass: the first, and each later one (shortest, longest).
    static constexpr int64_t kFirstWaitMs[2] = {6000, 12000};
    static constexpr int64_t kWaitMs[2] = {90000, 150000};

    PassingColleague(Scheduler& scheduler, Random& random);
    void onLayoutBuilt() override;

    /// Walks across now (a pass under way goes on).
    void pass();
    bool passing() const { return walk_.running(); }

private:
    void waitForPass(const int64_t (&range)[2]);
    void endPass();
    /// Shows the pose and place of the walk at this share of the pass.
    void walkTo(float share, float from, float to);

    Scheduler& scheduler_;
    Random& random_;
    Subscriptions stageListeners_;
    ScheduleHandle nextPass_;
    Tween walk_;
    int64_t pose_ = -1; ///< the pose shown, counted from the start of the pass
};

} // namespace tribolan
