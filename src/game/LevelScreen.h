#pragma once
// LevelScreen: what the gameplay needs of an office level screen (GameLvl1Screen,
// GameLvl2Screen, GameLvl3Screen). The scene itself is drawn by the layout; the level
// screens give it the few operations the question controller and the character
// controller call. Every operation does nothing here, so a plain layout (or a test
// fixture) works as a level screen too.
//
// Raises (sent on it by the question controller): the trigger-sound events,
// STOP_ALL_SOUND and END_QUESTION_SCREEN.

#include "office/OfficeTimed.h"
#include "platform/display/Clip.h"

namespace tribolan {

class LevelScreen : public Container {
public:
    /// Brings the scene back to its idle state after a case (character: the visible intern).
    virtual void reset(Clip& character) { (void)character; }
    /// The manager's call animation (at each manager arrival).
    virtual void playManagerAnimation() {}
    /// Level 3: picks the colleague who brings the manager's case.
    virtual void randomizeAnimation() {}
    /// Level 3: moves the manager's call indicator and tap zone to that colleague's desk.
    virtual void changeTriggerPosition() {}
    /// Level 3: the walking colleague chosen at the latest manager arrival (or nullptr).
    virtual std::shared_ptr<Clip> getLastAnimation() const { return nullptr; }
    /// Hands the game's clock and random source to the office clips that wait or draw
    /// lots on their own (the second intern, the ambient people, the hammer).
    void startOfficeTime(Scheduler& scheduler, Random& random) {
        OfficeTimed::attachAll(*this, scheduler, random);
    }
};

using LevelScreenPtr = std::shared_ptr<LevelScreen>;

} // namespace tribolan
