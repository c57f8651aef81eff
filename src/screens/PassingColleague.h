#pragma once
// PassingColleague: a colleague who now and then walks across the menu's office, from
// behind the menu's panel to the far side or back. Between passes she is hidden and
// her walk cycle stands still, so the office costs nothing to draw; a pass takes a few
// seconds and comes rarely (the first one soon after the menu shows, then about once
// a minute and a half). The walk cycle is the clip's own timeline; the code moves her
// across and chooses when and which way.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"

namespace tribolan {

class Random;

class PassingColleague : public Clip, public LayoutAware {
public:
    /// Where a pass starts and ends (stage units, her feet) and how long it takes.
    static constexpr float kLeftX = 300;
    static constexpr float kRightX = 1400;
    static constexpr int64_t kPassMs = 6500;
    /// The waits before a pass: the first, and each later one (shortest, longest).
    static constexpr int64_t kFirstWaitMs[2] = {6000, 12000};
    static constexpr int64_t kWaitMs[2] = {60000, 120000};

    PassingColleague(Scheduler& scheduler, Random& random);
    void onLayoutBuilt() override;

    /// Walks across now (a pass under way goes on).
    void pass();
    bool passing() const { return walk_.running(); }

private:
    void waitForPass(const int64_t (&range)[2]);
    void endPass();

    Scheduler& scheduler_;
    Random& random_;
    Subscriptions stageListeners_;
    ScheduleHandle nextPass_;
    Tween walk_;
};

} // namespace tribolan
