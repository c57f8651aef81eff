#pragma once
// Estagiaria: the second intern of level 2 (`estagiaria`, symbol estagiaria_446). She
// has two short animations, `teclando` (typing) and `atendendo` (answering the phone).
// While `canRunAnimation` holds she shows one of them, drawn at random, waits 2.5 to
// 3.5 s, plays it, and draws again. Clearing the flag lets her finish the animation she
// is in (or is waiting to play) and then hold, visible, on its first frame, announcing
// END_ACTION_ANIMATION.
//
// Raises: END_ACTION_ANIMATION.

#include "office/OfficeTimed.h"
#include "platform/display/Clip.h"
#include "platform/events/ListenerHandle.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"

#include <vector>

namespace tribolan {

class Estagiaria : public Clip, public LayoutAware, public OfficeTimed {
public:
    static constexpr int kPauseMinMs = 2500;
    static constexpr int kPauseSpanMs = 1000;

    void onLayoutBuilt() override;
    void attachTime(Scheduler& scheduler, Random& random) override;

    /// Only while canRunAnimation: draws an animation, shows it, plays it after a pause.
    void randomize_animation();
    void invisibleAll();
    /// Both animations to frame 1, held.
    void stopAll();

    bool canRunAnimation = true;
    /// The current animation: 0 typing, 1 answering the phone.
    int n = 0;
    const std::vector<std::shared_ptr<Clip>>& animations() const { return animations_; }
    /// True while the pause before the drawn animation runs.
    bool waiting() const { return pause_.pending(); }

private:
    void endOfAnimation();

    std::vector<std::shared_ptr<Clip>> animations_;
    Subscriptions ends_;
    Scheduler* scheduler_ = nullptr;
    Random* random_ = nullptr;
    ScheduleHandle pause_;
};

} // namespace tribolan
