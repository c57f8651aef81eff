/*
 * Keeps one WIDTH by HEIGHT rectangle for the life of the object; start() lays it over the host's
 * children and lowers its alpha until it can leave the display.
 */
#include "core/ScreenFade.h"

#include "core/Constants.h"

namespace tribolan {

ScreenFade::ScreenFade(Container& host, Scheduler* scheduler)
    : host_(host), scheduler_(scheduler), veil_(std::make_shared<Shape>()) {
    veil_->name = "screenFade";
    veil_->mouseEnabled = false;
    veil_->kind = ShapeKind::Rect;
    veil_->shapeWidth = Constants::WIDTH;
    veil_->shapeHeight = Constants::HEIGHT;
    veil_->fillColor = kColor;
}

void ScreenFade::start() {
    if (!scheduler_) return;
    host_.addChild(veil_);
    tween_ = Tween(*scheduler_, kDurationMs, Ease::Out, [this](float shown) {
        // Halfway, shown 0.5 gives alpha 0.5.
        veil_->alpha = 1 - shown;
        if (shown >= 1) veil_->removeFromParent();
    });
}

} // namespace tribolan
