#pragma once
// OfficeSequenceRig: one office level as the game draws it (the level layout with its
// clips), on a stage, with the virtual clock, a scheduler and a scripted random source,
// and the character controller on the intern of the chosen sex. frame() is one display
// frame; every announcement of the clips the started sequence listens to is recorded
// with the frame it came on.

#include "game/LevelScreen.h"
#include "game/PlayerController.h"
#include "game/PlayerSequences.h"
#include "platform/display/Stage.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "support/ScriptedRandom.h"

#include <memory>
#include <string>
#include <vector>

namespace tribolan::test {

class OfficeSequenceRig {
public:
    struct Heard {
        int frame;
        std::string clip, event;
    };

    /// Builds level 1 to 3 for a man or a woman; `random` feeds the intern and the desks.
    OfficeSequenceRig(int level, bool man, std::vector<double> random = {0.0});
    ~OfficeSequenceRig();

    /// One display frame: the clock moves 33 ms, timers fire, every clip advances.
    void frame();
    void frames(int n);
    /// Opens a case on the channel; records SHOW_QUESTION and the announcements.
    void start(int channel);
    /// Frames until SHOW_QUESTION (at most `limit`); true when it came.
    bool runToQuestion(int limit = 400);

    DisplayObjectPtr find(const std::string& path) const;
    std::shared_ptr<Clip> clip(const std::string& path) const;
    /// Names of the screen's children, back to front.
    std::vector<std::string> depthOrder() const;

    static LayoutLibrary& layouts();

    int level;
    VirtualClock clock;
    Scheduler scheduler{clock};
    tribolan::testing::ScriptedRandom random;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<LevelScreen> screen;
    std::shared_ptr<Clip> character;
    std::unique_ptr<PlayerController> controller;
    int framesRun = 0;
    int startFrame = 0;
    std::vector<int> questionFrames; ///< frames since start() of each SHOW_QUESTION
    std::vector<Heard> heard;        ///< frames since start() of each announcement

private:
    void listenTo(const Sequence* sequence);
    Subscriptions recording_;
    ListenerHandle question_;
};

} // namespace tribolan::test
