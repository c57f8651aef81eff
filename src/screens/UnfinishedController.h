#pragma once
// UnfinishedController: stands in for a screen this version of the game does not have
// yet (the category screen and the office levels). It shows the layout UnfinishedScreen
// with the screen's name and one button that takes the player on (or back), so every
// route of the game can be walked today.
//
// Raises: the event it was given, when its button is tapped.

#include "core/LevelController.h"

namespace tribolan {

class UnfinishedController : public LevelController {
public:
    static std::shared_ptr<UnfinishedController> create(Engine& engine, const std::string& title,
                                                        const std::string& buttonLabel,
                                                        const std::string& event);
    void refreshProgressBar() override {}
    void dispose() override { button_.clear(); }
    /// The layout the controller shows (nullptr without the layout).
    std::shared_ptr<Container> view() const { return view_; }

private:
    using LevelController::LevelController;
    std::shared_ptr<Container> view_;
    Subscriptions button_;
};

} // namespace tribolan
