#pragma once
// GameLvl1Screen: the office of level 1 (layout GameLvl1Screen): the intern's desk at
// the front left, the manager's desk on the right, the boss's glass office with its
// door at the back. The layout draws everything; this class gives the scene the
// operations the gameplay calls: the idle picture after a case and the manager's call
// animation. Level 2 is the same office, larger, and derives from it.

#include "game/LevelScreen.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class GameLvl1Screen : public LevelScreen, public LayoutAware {
public:
    GameLvl1Screen();
    void onLayoutBuilt() override {}
    /// The idle picture: the character's playerD pose, the boss's door shut, the
    /// intern's desk phone back on the desk.
    void reset(Clip& character) override;
    /// The manager at his desk plays his call animation.
    void playManagerAnimation() override;

private:
    ListenerHandle addedToStage_;
};

} // namespace tribolan
