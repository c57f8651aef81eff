/*
 * Puts the instructions layout on the screen and turns a click on its close button into
 * SHOW_MENU_SCREEN.
 */
#include "screens/InstructionController.h"

#include "core/Constants.h"
#include "core/Engine.h"
#include "core/Popups.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("InstructionScreen", {"btClose"});
} // namespace

// Does not return null: if the layout is missing the caller gets a controller with no children and
// no close button, and the log says why.
std::shared_ptr<InstructionController> InstructionController::create(Engine& engine) {
    (void)kDeclared;
    std::shared_ptr<InstructionController> controller(new InstructionController(engine));
    controller->name = "InstructionController";
    controller->className = "InstructionController";
    std::shared_ptr<Container> screen;
    if (auto* layouts = engine.services().layouts)
        screen = std::dynamic_pointer_cast<Container>(layouts->create("InstructionScreen"));
    if (!screen) {
        TraceLog::write("Instructions: no InstructionScreen layout");
        return controller;
    }
    controller->addChild(screen);
    if (auto close = Popups::button(*screen, "btClose")) {
        // A plain pointer on purpose: close_ belongs to the controller, so a listener holding the
        // shared pointer would keep its own owner alive until dispose() cleared it.
        InstructionController* self = controller.get();
        controller->close_ += close->addEventListener(events::CLICK, [self](const Event&) {
            self->dispatchEvent(Constants::SHOW_MENU_SCREEN);
        });
    }
    return controller;
}

void InstructionController::dispose() {
    close_.clear();
}

} // namespace tribolan
