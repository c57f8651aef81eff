#pragma once
// GameClasses: registers the behaviour classes of the gameplay symbols (the countdown
// clock, the case screens, the score displays) with the class registry. The program
// calls it once at start; tests that build these symbols call it too.

namespace tribolan {

class Scheduler;

class GameClasses {
public:
    /// The scheduler runs the entrance of the case screens and the level-up pop-up
    /// (none: they simply appear).
    static void registerClasses(Scheduler* scheduler = nullptr);
};

} // namespace tribolan
