#pragma once
// LevelController: what the shell needs of an office level's controller: the level
// screen it shows (kept class-wide so the closing-time and game-over screens can show
// the office on which the day ended) and the refresh of its progress bar once the
// level has been stored.

#include "core/ScreenController.h"

#include <string>

namespace tribolan {

/// How the shell sets up one office level.
struct LevelSpec {
    int level = 1;
    std::string screen;        ///< layout class of the level screen
    std::string music;         ///< music of the level
    std::string previousEvent; ///< raised by the level's back button
    std::string nextEvent;     ///< raised after a level-up
    bool lastLevel = false;
};

class LevelController : public ScreenController {
public:
    using ScreenController::ScreenController;

    /// The level screen last shown by any level controller.
    static std::shared_ptr<Container> lastLevelScreen();
    static void setLastLevelScreen(const std::shared_ptr<Container>& screen);

    /// The level's point controller redraws its progress bar.
    virtual void refreshProgressBar() = 0;
};

using LevelControllerPtr = std::shared_ptr<LevelController>;

} // namespace tribolan
