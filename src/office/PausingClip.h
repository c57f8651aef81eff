#pragma once
// PausingClip: an ambient office clip that holds on some frames for a while and then
// plays on (people passing at the back of the office, the boss's hammer). It loops, so
// it pauses and plays again for as long as the level is shown. The pauses, by class
// name, are in pauseTable().
//
// Raises: nothing.

#include "office/OfficeTimed.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"
#include "platform/time/Scheduler.h"

#include <map>
#include <string>

namespace tribolan {

class PausingClip : public Clip, public LayoutAware, public OfficeTimed {
public:
    /// Frame -> pause in ms.
    using Pauses = std::map<int, int>;
    explicit PausingClip(const Pauses& pauses);
    void onLayoutBuilt() override;
    void attachTime(Scheduler& scheduler, Random& random) override;
    /// True while a pause runs.
    bool pausing() const { return pause_.pending(); }

    /// The pausing clips of the office, by class name.
    static const std::map<std::string, Pauses>& pauseTable();

private:
    void holdFor(int ms);

    const Pauses& pauses_;
    Scheduler* scheduler_ = nullptr;
    ScheduleHandle pause_;
    int waitingFrame_ = 0; ///< a hold reached before the clock was attached
};

} // namespace tribolan
