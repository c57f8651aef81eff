#pragma once
// GameLvlController: one office level in play. It puts the level screen on the stage
// (and keeps it class-wide, so the closing-time and game-over screens can show the
// office on which the day ended), shows the intern of the player's sex, fills the
// cases line and the name plate, runs the ranking updater and the connectivity
// indicator while the level lives, and owns the level's question controller. It turns
// the back button and a level up into the previous and next screens' events, and the
// question controller's game over and closing time, once the level has been
// disposed, into the same events for the shell.
//
// Raises (on itself, for the shell): the previous-screen event (back button), the
// next-screen event (level up), GAME_OVER and CLOSING_TIME.

#include "core/LevelController.h"
#include "game/KeyboardHint.h"
#include "game/LevelScreen.h"
#include "game/QuestionController.h"
#include "sync/RankingUpdater.h"

namespace tribolan {

class GameLvlController : public LevelController {
public:
    static constexpr int QUEUE_SLOTS = 4;
    /// Where the sound controller's two buttons go on a level screen.
    static constexpr Point kSoundButtonsAt = {1060, 510};

    /// Builds the level on `screen`; nullptr when there is no screen to play on.
    static std::shared_ptr<GameLvlController> create(Engine& engine, LevelScreenPtr screen,
                                                     const LevelSpec& spec);
    /// The level screen of the level now or last in play (kept after the level ends).
    static LevelScreenPtr screen();

    void dispose() override;
    /// The question controller redraws the level's progress bar.
    void refreshProgressBar() override;

    /// The ranking updater's report: a position above 0 is shown and highlighted.
    void rankingListener(int rank);

    const LevelScreenPtr& levelScreen() const { return screen_; }
    /// The visible intern (playerM or playerF).
    const std::shared_ptr<Clip>& character() const { return character_; }
    /// The one-time keyboard line of the first level (nullptr when none shows).
    KeyboardHint* keyboardHint() const { return hint_ && hint_->shown() ? hint_.get() : nullptr; }
    /// The level's question controller (nullptr once the level is disposed).
    QuestionController* questionController() const { return questionController_.get(); }

private:
    GameLvlController(Engine& engine, LevelScreenPtr screen, const LevelSpec& spec);
    void build();
    void showCharacter();
    void fillDisplays();
    void startConnectivity();
    void startCases();
    void changeView(const std::string& event);
    /// Game over or closing time: the level ends, then the shell hears of it.
    void endLevel(const std::string& event);

    LevelScreenPtr screen_;
    LevelSpec spec_;
    std::shared_ptr<Clip> character_;
    std::unique_ptr<QuestionController> questionController_;
    std::unique_ptr<QuestionController> retired_;
    Subscriptions buttons_;
    Subscriptions outcomes_;
    RankingSubscription ranking_;
    std::unique_ptr<KeyboardHint> hint_; ///< level 1 only, the first time
};

} // namespace tribolan
