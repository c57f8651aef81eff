#pragma once
// GameLvl2Screen: the larger office of level 2 (layout GameLvl2Screen). The player now
// sits at the manager's former desk and a second intern, `estagiaria`, works at the
// front left. Its reset is level 1's, and it also sends the second intern back to her
// random animations and hides the player's second manager pose.

#include "game/GameLvl1Screen.h"

namespace tribolan {

class GameLvl2Screen : public GameLvl1Screen {
public:
    void reset(Clip& character) override;
};

} // namespace tribolan
