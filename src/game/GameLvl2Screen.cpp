#include "game/GameLvl2Screen.h"

#include "game/LevelScreenPaths.h"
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
    // The second intern goes back to her desk work; her own short animations (typing,
    // answering the phone) come with the office's animated clips.
    if (auto intern = character.child<Container>("estagiaria")) {
        if (auto typing = intern->child<Clip>("teclando")) {
            typing->gotoAndStop(1);
            typing->alpha = 1;
        }
        if (auto phone = intern->child<Clip>("atendendo")) {
            phone->gotoAndStop(1);
            phone->alpha = 0;
        }
    }
    if (auto manager = character.getChildByName("playerMan")) manager->alpha = 0;
}

} // namespace tribolan
