#pragma once
// GameClasses: registers the behaviour classes of the gameplay symbols (the countdown
// clock, the case screens, the score displays) with the class registry. The program
// calls it once at start; tests that build these symbols call it too.

namespace tribolan {

class GameClasses {
public:
    static void registerClasses();
};

} // namespace tribolan
