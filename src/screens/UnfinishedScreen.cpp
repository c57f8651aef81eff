/*
 * Makes a titled screen whose one button raises the given back event. It uses the same layout as
 * UnfinishedController, so a change to that layout's names touches both classes. The listener
 * lives in back_ until dispose() clears it.
 */
#include "screens/UnfinishedScreen.h"

#include "core/Engine.h"
#include "core/Popups.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("UnfinishedScreen", {"title", "btBack"});
} // namespace

std::shared_ptr<UnfinishedScreen> UnfinishedScreen::create(Engine& engine, const std::string& title,
                                                           const std::string& backEvent) {
    (void)kDeclared;
    std::shared_ptr<UnfinishedScreen> screen(new UnfinishedScreen(engine));
    screen->name = "UnfinishedScreen";
    screen->className = "UnfinishedScreen";
    // Kept only in this local variable: once added, the view is held by the screen's list of
    // children.
    std::shared_ptr<Container> view;
    if (auto* layouts = engine.services().layouts)
        view = std::dynamic_pointer_cast<Container>(layouts->create("UnfinishedScreen"));
    // A missing layout is logged and gives an empty screen, so callers need no check for null.
    if (!view) {
        TraceLog::write("No UnfinishedScreen layout");
        return screen;
    }
    screen->addChild(view);
    if (auto field = Popups::textField(*view, "title")) field->setText(title);
    if (auto back = Popups::button(*view, "btBack")) {
        // The listener hangs on a button inside this screen, so it holds a bare pointer; a shared
        // one would make the screen keep itself alive. backEvent is copied because the caller's
        // string may be gone by the time of the tap.
        UnfinishedScreen* self = screen.get();
        screen->back_ += back->addEventListener(
            events::CLICK, [self, backEvent](const Event&) { self->dispatchEvent(backEvent); });
    }
    return screen;
}

} // namespace tribolan
