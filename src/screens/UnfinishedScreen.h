#pragma once
// UnfinishedScreen: stands in for a screen this version of the game does not have yet
// (the category screen and the office levels): it names the screen and offers the way
// back, so every route of the game can be walked today.
//
// Raises: the back event it was given.

#include "core/LevelController.h"

namespace tribolan {

class UnfinishedScreen : public LevelController {
public:
    static std::shared_ptr<UnfinishedScreen> create(Engine& engine, const std::string& title,
                                                    const std::string& backEvent);
    void refreshProgressBar() override {}
    void dispose() override { back_.clear(); }

private:
    using LevelController::LevelController;
    Subscriptions back_;
};

} // namespace tribolan
