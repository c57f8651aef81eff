/*
 * Builds a simple screen from the layout UnfinishedScreen and turns a tap on its button into the
 * event the caller chose. create() does all the work in one go; afterwards only the click listener
 * is active, until dispose() clears it.
 */
#include "screens/UnfinishedController.h"

#include "core/Engine.h"
#include "core/Popups.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {
// These names must match the ones create() looks up in the layout.
const bool kDeclared = LayoutRequirements::declare("UnfinishedScreen", {"title", "btBack"});
} // namespace

std::shared_ptr<UnfinishedController> UnfinishedController::create(Engine& engine,
                                                                   const std::string& title,
                                                                   const std::string& buttonLabel,
                                                                   const std::string& event) {
    (void)kDeclared;
    std::shared_ptr<UnfinishedController> controller(new UnfinishedController(engine));
    controller->name = "UnfinishedController";
    controller->className = "UnfinishedController";
    if (auto* layouts = engine.services().layouts)
        controller->view_ =
            std::dynamic_pointer_cast<Container>(layouts->create("UnfinishedScreen"));
    // The caller still gets a controller and not null, but it has no children and never raises the
    // event.
    if (!controller->view_) {
        TraceLog::write("No UnfinishedScreen layout");
        return controller;
    }
    controller->addChild(controller->view_);
    // A layout without the field only loses its title; the button is set up all the same.
    if (auto field = Popups::textField(*controller->view_, "title")) field->setText(title);
    if (auto button = Popups::button(*controller->view_, "btBack", buttonLabel)) {
        // A bare pointer, because the controller owns the view and through it the button: a shared
        // pointer in the listener would close a circle and keep the controller alive. The event
        // name is copied, since the tap comes long after create() has returned.
        UnfinishedController* self = controller.get();
        controller->button_ += button->addEventListener(
            events::CLICK, [self, event](const Event&) { self->dispatchEvent(event); });
    }
    return controller;
}

} // namespace tribolan
