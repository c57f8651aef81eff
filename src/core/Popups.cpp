/*
 * Places, veils and looks up the pieces of layout pop-ups, logging a piece the layout lacks and
 * leaving the null for the caller to check.
 */
#include "core/Popups.h"

#include "core/Constants.h"
#include "platform/display/Shape.h"
#include "platform/log/TraceLog.h"

namespace tribolan {

void Popups::centreOnStage(DisplayObject& popup) {
    Rect local = popup.localBounds();
    float w = local.width * popup.scaleX;
    float h = local.height * popup.scaleY;
    // The content need not start at the pop-up's origin: with local.x = -50 at scale 2, the origin
    // moves 100 further right so that the visible box is centred.
    popup.x = (Constants::WIDTH - w) / 2 - local.x * popup.scaleX;
    popup.y = (Constants::HEIGHT - h) / 2 - local.y * popup.scaleY;
}

DisplayObjectPtr Popups::makeDimmer(bool blocksTaps) {
    auto veil = std::make_shared<Shape>();
    veil->mouseEnabled = blocksTaps;
    veil->name = "dimmer";
    veil->kind = ShapeKind::Rect;
    veil->shapeWidth = Constants::WIDTH;
    veil->shapeHeight = Constants::HEIGHT;
    veil->fillColor = 0x000000;
    veil->fillAlpha = 0.45f;
    return veil;
}

ButtonPtr Popups::button(const Container& root, const std::string& name, const std::string& label) {
    // A descendant of that name that is not a Button also ends as null.
    auto found = std::dynamic_pointer_cast<Button>(root.findDescendant(name));
    if (!found) {
        TraceLog::write("No button named " + name + " in " + root.className);
        return nullptr;
    }
    // An empty label leaves the button's text as it was.
    if (!label.empty()) found->setLabel(label);
    return found;
}

void Popups::logMissing(const Container& root, const std::string& name) {
    TraceLog::write(root.className + " has no " + name);
}

} // namespace tribolan
