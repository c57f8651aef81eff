/*
 * Chains two timelines: the splash plays to frame 73, then the logo clip plays while the splash
 * stands still. The logo's end event is passed on as the splash's own, so listeners need to know
 * only the splash. registerClasses() has to run before the layout is built, since it supplies the
 * makers for both classes.
 */
#include "screens/SplashScreen.h"

#include "core/Constants.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"
#include "screens/PormelLogo.h"

namespace tribolan {
namespace {
// Runs while the program's statics are set up. The paths must match the names that the splash and
// the logo look up.
const bool kDeclared = LayoutRequirements::declare(
    "SplashScreen",
    {"pormelLogo", "pormelLogo/updatePopup", "pormelLogo/updatePopup/msg",
     "pormelLogo/updatePopup/percentage", "pormelLogo/updatePopup/btRetry",
     "pormelLogo/updatePopup/progressBar/track", "pormelLogo/updatePopup/progressBar/fill"});
} // namespace

void SplashScreen::registerClasses(Scheduler* scheduler) {
    (void)kDeclared;
    ClassRegistry::add("SplashScreen", [] { return std::make_shared<SplashScreen>(); });
    // Each logo keeps this pointer, so the scheduler has to outlive the logos made here.
    ClassRegistry::add("PormelLogo",
                       [scheduler] { return std::make_shared<PormelLogo>(scheduler); });
}

void SplashScreen::onLayoutBuilt() {
    auto logo = std::dynamic_pointer_cast<Clip>(getChildByName("pormelLogo"));
    // Without the logo no script is added to frame 73, and the splash raises no end event.
    if (!logo) {
        TraceLog::write("SplashScreen has no pormelLogo clip");
        return;
    }
    logo->gotoAndStop(1); // the logo waits for frame 73 of the splash
    addFrameScript(73, [this, logo](Clip&) {
        stop();
        // The listener is in place before the logo starts to play, so its end cannot be missed.
        logoEnded_ = logo->addEventListener(Constants::END_SPLASH_SCREEN, [this](const Event&) {
            // Dropped at the first end event, so the splash passes on just one for each start of
            // the logo.
            logoEnded_.reset();
            dispatchEvent(Constants::END_SPLASH_SCREEN);
        });
        logo->gotoAndPlay(1);
    });
}

} // namespace tribolan
