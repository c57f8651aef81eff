#pragma once
// PlayerController (stand-in): the intern's reaction to an answered call. It shows the
// channel's pose of the visible character for about a second and then announces
// SHOW_QUESTION once, on which the question controller opens the case. The office
// animation replaces the body of this class with the real sequences; the question
// controller only uses startAnim, reset, stopAll, player() and SHOW_QUESTION.
//
// Raises: SHOW_QUESTION (on itself).

#include "game/LevelScreen.h"
#include "platform/time/Scheduler.h"

namespace tribolan {

class PlayerController : public EventDispatcher {
public:
    static constexpr int DOOR_ANIM = 0;
    static constexpr int EMAIL_ANIM = 1;
    static constexpr int PHONE_ANIM = 2;
    static constexpr int MANAGER_ANIM = 3;
    /// How long the stand-in holds a pose before the case opens.
    static constexpr int kPoseMs = 1000;

    PlayerController(Scheduler& scheduler, LevelScreen& screen, std::shared_ptr<Clip> player,
                     bool isLastLvl);
    ~PlayerController() override;

    /// Shows the channel's pose; SHOW_QUESTION follows about a second later. Level 3 has
    /// no door sequence: there it only stops the poses.
    void startAnim(int channel);
    /// The office back to its idle picture (after a case).
    void reset();
    /// Every pose to its first frame and hidden.
    void stopAll();
    /// True between startAnim and its SHOW_QUESTION.
    bool animating() const { return pending_.pending(); }
    const std::shared_ptr<Clip>& player() const { return player_; }

private:
    /// The pose child of the channel on the current level ("" when there is none).
    std::string poseOf(int channel) const;
    void showPose(const std::string& pose);
    void showEmailMarker();

    Scheduler& scheduler_;
    LevelScreen& screen_;
    std::shared_ptr<Clip> player_;
    bool isLastLvl_;
    ScheduleHandle pending_;
};

} // namespace tribolan
