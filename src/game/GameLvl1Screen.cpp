/*
 * Returns the level 1 office to its idle picture and starts the manager's call animation. Pieces
 * are looked up by name at each call instead of being stored, so one that the layout lacks is
 * skipped without an error. The constructor adds a listener that acts on the first arrival on the
 * stage only.
 */
#include "game/GameLvl1Screen.h"

#include "game/LevelScreenPaths.h"
#include "office/Porta147.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare(
    "GameLvl1Screen", levelScreenPaths({"bg/mesa_chefe/chefe", "mesa_estagiario/phone", "chair",
                                        "mesas", "playerM/playerD", "playerF/playerD"}));

/// Shows a piece: visible and fully opaque.
void show(const DisplayObjectPtr& piece) {
    // Takes null, so the result of a lookup can be passed in unchecked.
    if (!piece) return;
    piece->visible = true;
    piece->alpha = 1;
}
} // namespace

GameLvl1Screen::GameLvl1Screen() {
    (void)kDeclared;
    // The back button may have been hidden under a closing screen: the scene shows it again.
    addedToStage_ = addEventListener(events::ADDED_TO_STAGE, [this](const Event&) {
        addedToStage_.reset();
        show(getChildByName("btBack"));
    });
}

void GameLvl1Screen::reset(Clip& character) {
    // Alpha and visibility are separate switches, and either one alone could keep the pose hidden,
    // so both are restored.
    if (auto idle = character.child<Clip>("playerD")) {
        idle->gotoAndStop(1);
        idle->alpha = 1;
        idle->visible = true;
    }
    if (auto wall = child<Container>("parede_chefe"))
        if (auto door = wall->child<Porta147>("porta")) door->init();
    if (auto desk = child<Container>("mesa_estagiario"))
        if (auto phone = desk->getChildByName("phone")) phone->visible = true;
}

void GameLvl1Screen::playManagerAnimation() {
    if (auto desk = child<Container>("mesa_gerente"))
        if (auto manager = desk->child<Clip>("gerente")) manager->play();
}

} // namespace tribolan
