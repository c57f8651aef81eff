/*
 * Ties a screen's release to the shell's CHANGE_VIEW, running dispose at most once.
 */
#include "core/ScreenController.h"

#include "core/Constants.h"
#include "core/Engine.h"

namespace tribolan {

ScreenController::ScreenController(Engine& engine) : engine_(engine) {
    changeView_ = engine.addEventListener(Constants::CHANGE_VIEW, [this](const Event&) {
        if (disposed_) return;
        // Set before dispose runs, so whileLive callbacks are already dropped during it.
        disposed_ = true;
        changeView_.reset();
        dispose();
    });
}

ScreenController::~ScreenController() = default;

} // namespace tribolan
