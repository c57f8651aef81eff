#pragma once
// InstructionController: the instructions (layout InstructionScreen), with a close
// button that goes back to the main menu.
//
// Raises: SHOW_MENU_SCREEN.

#include "core/ScreenController.h"

namespace tribolan {

class InstructionController : public ScreenController {
public:
    static std::shared_ptr<InstructionController> create(Engine& engine);
    void dispose() override;

private:
    using ScreenController::ScreenController;
    Subscriptions close_;
};

} // namespace tribolan
