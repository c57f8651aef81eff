#include "game/GameLvl2Screen.h"

#include "game/LevelScreenPaths.h"
#include "office/Estagiaria.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare(
    "GameLvl2Screen",
    levelScreenPaths({"bg/mesa_chefe/chefe", "mesa_estagiario/phone", "chair", "mesas",
                      "playerM/playerD", "playerF/playerD", "playerM/playerMan",
                      "playerF/playerMan", "playerM/estagiaria/teclando",
                      "playerF/estagiaria/atendendo"}));
} // namespace

void GameLvl2Screen::reset(Clip& character) {
    (void)kDeclared;
    GameLvl1Screen::reset(character);
    // The player's own desk phone (level 2's phone sequence takes it up) back on the desk.
    if (auto desk = child<Container>("mesa_gerente"))
        if (auto phone = desk->getChildByName("phone")) phone->visible = true;
    // The second intern goes back to her own short animations.
    if (auto intern = character.child<Estagiaria>("estagiaria")) {
        intern->canRunAnimation = true;
        intern->stopAll();
        intern->invisibleAll();
        intern->randomize_animation();
    }
    if (auto manager = character.getChildByName("playerMan")) manager->visible = false;
}

} // namespace tribolan
