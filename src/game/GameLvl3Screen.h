#pragma once
// GameLvl3Screen: the partners' floor of level 3 (layout GameLvl3Screen): four
// colleagues' desks (`mesa2` to `mesa5`), each with a colleague typing (`digitando`)
// and the same colleague walking off with a case (`indo`), the lower desk in front and
// the boss's office at the back. A manager's case is brought by one of the colleagues:
// each manager call draws the desk, and the manager's call indicator and tap zone move
// to it. Level 3 has no door sequence; its door is scenery.

#include "game/LevelScreen.h"
#include "platform/layout/LayoutAware.h"

#include <array>

namespace tribolan {

class Random;

class GameLvl3Screen : public LevelScreen, public LayoutAware {
public:
    static constexpr std::array<const char*, 4> kDesks = {"mesa2", "mesa3", "mesa4", "mesa5"};
    /// The manager's call indicator sits this far above its desk's centre.
    static constexpr int kCallLift = 20;

    void onLayoutBuilt() override {}
    /// The random source of the colleague draw (the program's, or a test's).
    void useRandom(Random* random) { random_ = random; }

    /// The idle picture: the character's playerP pose; every colleague typing.
    void reset(Clip& character) override;
    /// Draws the colleague who brings the manager's case (any desk, repeats allowed).
    void randomizeAnimation() override;
    /// Centres the manager's indicator and tap zone on the drawn colleague's desk.
    void changeTriggerPosition() override;
    std::shared_ptr<Clip> getLastAnimation() const override { return lastAnimation_; }

private:
    Random* random_ = nullptr;
    std::shared_ptr<Clip> lastAnimation_;
};

} // namespace tribolan
