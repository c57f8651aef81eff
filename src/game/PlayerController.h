#pragma once
// PlayerController: the intern's sequence when a case is opened. For the channel and the
// level it listens to the pose clips (PlayerSequences' listening table), starts them
// (the start table), and on their announcements moves the props (the boss's door, the
// desk phones, the boss turning), changes the drawing order (OfficeDepth) and, at the
// end, announces SHOW_QUESTION once. It draws nothing: every picture is a clip of the
// level layout. reset puts the office back into its idle picture after the case.
//
// A sequence whose clips the level does not have cannot play: it is logged and the
// case opens on the next frame, so the office never waits for an end that cannot come.
//
// Raises: SHOW_QUESTION (on itself).

#include "game/LevelScreen.h"
#include "game/OfficeDepth.h"
#include "game/PlayerSequences.h"
#include "platform/time/Scheduler.h"

#include <map>
#include <vector>

namespace tribolan {

class PlayerController : public EventDispatcher {
public:
    static constexpr int DOOR_ANIM = 0;
    static constexpr int EMAIL_ANIM = 1;
    static constexpr int PHONE_ANIM = 2;
    static constexpr int MANAGER_ANIM = 3;
    /// The boss's frames: where he starts over, and where he faces the intern.
    static constexpr int kBossRestartFrame = 29;
    static constexpr int kBossTurnedFrame = 100;

    /// Takes the depth anchors (levels 1-2), then resets the office.
    PlayerController(Scheduler& scheduler, LevelScreen& screen, std::shared_ptr<Clip> player,
                     bool isLastLvl);
    ~PlayerController() override;

    /// Plays the channel's sequence on the current level; SHOW_QUESTION at its end. Level
    /// 3 has no door sequence: there it only stops the poses.
    void startAnim(int channel);
    /// The office back to its idle picture (after a case).
    void reset();
    /// Every pose to its first frame and hidden; the sequence under way is dropped.
    void stopAll();
    /// True between startAnim and its SHOW_QUESTION.
    bool animating() const { return playing_ != nullptr; }
    const std::shared_ptr<Clip>& player() const { return player_; }
    std::map<std::string, DisplayObjectPtr>& childrenIndexesMap() {
        return depth_.childrenIndexesMap();
    }
    /// Live subscriptions of the sequence under way (0 when idle).
    size_t listening() const;

private:
    int currentLevel() const;
    /// The clip a row of the listening table names (nullptr when the level lacks it).
    std::shared_ptr<Clip> clipOf(const std::string& path) const;
    bool listenTo(const Sequence& sequence);
    void runStart(const Sequence& sequence);
    void react(Reaction reaction, size_t row);
    void reactWithDepth(Reaction reaction);
    void reactLevel3(Reaction reaction, size_t row);
    void end();
    void playerStopAll();
    void showAndPlay(const std::string& part, bool play);
    void setVisible(const std::string& path, bool shown);
    void bossTo(int frame, bool play);
    void door(bool open);

    Scheduler& scheduler_;
    LevelScreen& screen_;
    std::shared_ptr<Clip> player_;
    bool isLastLvl_;
    OfficeDepth depth_;
    const Sequence* playing_ = nullptr;
    std::shared_ptr<Clip> walking_; ///< level 3: the colleague of the manager sequence
    std::vector<ListenerHandle> listening_;
    ScheduleHandle cannotPlay_;
};

} // namespace tribolan
