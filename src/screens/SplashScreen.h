#pragma once
// SplashScreen: the first screen. It plays its own animation; on frame 73 it stops and
// starts its logo clip `pormelLogo`, which waits for the database; when the logo has
// ended the splash raises END_SPLASH_SCREEN itself.
//
// Raises: END_SPLASH_SCREEN.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Scheduler;

class SplashScreen : public Clip, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// Registers this class and the logo's with the layout class registry; the
    /// scheduler runs the logo pop-up's entrance.
    static void registerClasses(Scheduler* scheduler = nullptr);

private:
    ListenerHandle logoEnded_;
};

} // namespace tribolan
