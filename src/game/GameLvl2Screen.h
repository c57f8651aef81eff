#pragma once
// GameLvl2Screen: the larger office of level 2 (layout GameLvl2Screen). The player now
// sits at the manager's former desk and a second intern, `estagiaria`, works at the
// front left. Its reset is level 1's, and it also puts the second intern back to
// typing and hides the player's manager pose.

#include "game/GameLvl1Screen.h"

namespace tribolan {

class GameLvl2Screen : public GameLvl1Screen {
public:
    void reset(Clip& character) override;
};

} // namespace tribolan
