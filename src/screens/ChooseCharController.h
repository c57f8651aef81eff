#pragma once
// ChooseCharController: the choice of a male or female intern when a new game starts
// (layout ChooseCharScreen). The choice sets the character, clears the scores, resets
// the player's row for a new game, opens a new match through the main menu's
// synchroniser and then announces the category screen. The buttons stay active while
// the game is set up: a second tap starts the same set-up again with the new choice.
//
// Raises: SHOW_CATEGORY.

#include "core/ScreenController.h"
#include "platform/db/DbRow.h"

namespace tribolan {

class ChooseCharController : public ScreenController {
public:
    static std::shared_ptr<ChooseCharController> create(Engine& engine);
    void dispose() override;

    /// The choice (the buttons call it).
    void choose(bool male);

private:
    explicit ChooseCharController(Engine& engine);
    void build();
    void resetSetting();
    void startNewGame(bool male);
    void buildNewGame(const DbResult& result);

    std::shared_ptr<Container> screen_;
    DisplayObjectPtr loading_;
    Subscriptions buttons_;
    ListenerHandle addedToStage_;
};

} // namespace tribolan
