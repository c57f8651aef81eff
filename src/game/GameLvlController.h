#pragma once
// GameLvlController: one office level in play. It puts the level screen on the stage
// (and keeps it class-wide, so the closing-time and game-over screens can show the
// office on which the day ended), shows the intern of the player's sex, fills the
// cases line and the name plate, runs the ranking updater and the connectivity
// indicator while the level lives, and turns the back button into the previous
// screen's event.
//
// Raises (on itself, for the shell): the previous-screen event on the back button.

#include "core/LevelController.h"
#include "game/LevelScreen.h"
#include "sync/RankingUpdater.h"

namespace tribolan {

class GameLvlController : public LevelController {
public:
    static constexpr int QUEUE_SLOTS = 4;

    /// Builds the level on `screen`; nullptr when there is no screen to play on.
    static std::shared_ptr<GameLvlController> create(Engine& engine, LevelScreenPtr screen,
                                                     const LevelSpec& spec);
    /// The level screen of the level now or last in play (kept after the level ends).
    static LevelScreenPtr screen();

    void dispose() override;
    void refreshProgressBar() override {}

    /// The ranking updater's report: a position above 0 is shown and highlighted.
    void rankingListener(int rank);

    const LevelScreenPtr& levelScreen() const { return screen_; }
    /// The visible intern (playerM or playerF).
    const std::shared_ptr<Clip>& character() const { return character_; }

private:
    GameLvlController(Engine& engine, LevelScreenPtr screen, const LevelSpec& spec);
    void build();
    void showCharacter();
    void fillDisplays();
    void startConnectivity();
    void changeView(const std::string& event);

    LevelScreenPtr screen_;
    LevelSpec spec_;
    std::shared_ptr<Clip> character_;
    Subscriptions buttons_;
    RankingSubscription ranking_;
};

} // namespace tribolan
