/*
 * Stops the clip on each frame of its pause map and has the scheduler play it on. A pause reached
 * before the clock is attached leaves the clip stopped and its frame remembered, and attachTime
 * then starts that pause. The map is kept by reference and must outlive the clip, as the entries
 * of pauseTable() do.
 */
#include "office/PausingClip.h"

#include <algorithm>

namespace tribolan {

PausingClip::PausingClip(const Pauses& pauses) : pauses_(pauses) {}

const std::map<std::string, PausingClip::Pauses>& PausingClip::pauseTable() {
    static const std::map<std::string, Pauses> table = {
        {"npc_1_bot_273", {{1, 1000}}},       {"npc_1_top_129", {{1, 1500}}},
        {"NPC_h1_740", {{1, 2000}}},          {"NPC_costas_767", {{1, 2500}}},
        {"martelo_81", {{1, 500}, {2, 500}}},
    };
    return table;
}

void PausingClip::onLayoutBuilt() {
    int last = 1;
    for (const auto& pause : pauses_) {
        const int ms = pause.second;
        addFrameScript(pause.first, [this, ms](Clip&) { holdFor(ms); });
        // For martelo_81, with pauses on frames 1 and 2, this asks for at least 3 frames.
        last = std::max(last, pause.first + 1);
    }
    // Room to play on after the last pause.
    setTotalFrames(std::max(totalFrames(), last));
}

void PausingClip::attachTime(Scheduler& scheduler, Random&) {
    scheduler_ = &scheduler;
    if (waitingFrame_ == 0) return;
    auto it = pauses_.find(waitingFrame_);
    // Cleared so that a second attach does not start the same pause again; the pause itself runs
    // its full length from now.
    waitingFrame_ = 0;
    if (it != pauses_.end()) holdFor(it->second);
}

void PausingClip::holdFor(int ms) {
    stop();
    if (!scheduler_) {
        waitingFrame_ = currentFrame();
        return;
    }
    pause_ = scheduler_->delay(ms, [this] { play(); });
}

} // namespace tribolan
