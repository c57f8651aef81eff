/*
 * Draws the desk a manager's case comes from and moves the manager's indicator and tap zone to it.
 * randomizeAnimation() must come before changeTriggerPosition(): it stores the desk's walking
 * clip, and the desk is then found as that clip's parent. reset() leaves the stored clip alone, so
 * getLastAnimation() returns it until the next draw.
 */
#include "game/GameLvl3Screen.h"

#include "game/LevelScreenPaths.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare(
    "GameLvl3Screen",
    levelScreenPaths({"mesa2/indo", "mesa2/digitando", "mesa3/indo", "mesa3/digitando",
                      "mesa4/indo", "mesa4/digitando", "mesa5/indo", "mesa5/digitando",
                      "mesa_inferior", "playerM/playerP", "playerF/playerP"}));

/// Centres `piece` on the box (taken in whole units), `lift` units above its middle.
void centreOn(DisplayObject& piece, const Rect& box, int lift) {
    // The casts drop the box's fractions, but the halves are taken in floats: a box at x 100.7,
    // 81.9 wide, and a piece 20 wide give 100 + 40.5 - 10 = 130.5.
    const int x = static_cast<int>(box.x), y = static_cast<int>(box.y);
    const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
    piece.x = x + w / 2.0f - piece.width() / 2.0f;
    piece.y = y + h / 2.0f - piece.height() / 2.0f - static_cast<float>(lift);
}
} // namespace

void GameLvl3Screen::reset(Clip& character) {
    (void)kDeclared;
    if (auto idle = character.child<Clip>("playerP")) {
        idle->alpha = 1;
        idle->visible = true;
    }
    for (const char* name : kDesks) {
        auto desk = child<Container>(name);
        if (!desk) continue;
        if (auto walking = desk->child<Clip>("indo")) {
            walking->visible = false;
            walking->gotoAndStop(1);
        }
        if (auto typing = desk->getChildByName("digitando")) typing->visible = true;
    }
    // The player's desk phone, taken up by her phone pose, whole again.
    if (auto desk = child<Container>("mesa_gerente"))
        if (auto phone = desk->getChildByName("phone")) phone->visible = true;
}

void GameLvl3Screen::randomizeAnimation() {
    // Without a random source r is 0 and mesa2 is drawn each time. Otherwise r scales to an index,
    // so 0.6 * 4 = 2.4 gives 2, mesa4. The min keeps an r of 1.0 from reading past the last desk.
    const double r = random_ ? random_->next() : 0.0;
    const size_t index =
        std::min<size_t>(static_cast<size_t>(r * kDesks.size()), kDesks.size() - 1);
    auto desk = child<Container>(kDesks[index]);
    // A missing desk or clip stores null, and changeTriggerPosition() then leaves both pieces
    // where they are.
    lastAnimation_ = desk ? desk->child<Clip>("indo") : nullptr;
}

void GameLvl3Screen::changeTriggerPosition() {
    if (!lastAnimation_ || !lastAnimation_->parent()) return;
    const Rect desk = lastAnimation_->parent()->bounds();
    if (auto call = getChildByName("managerCall")) centreOn(*call, desk, kCallLift);
    if (auto sensor = getChildByName("managerQ")) centreOn(*sensor, desk, 0);
}

} // namespace tribolan
