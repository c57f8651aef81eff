/*
 * Chooses the backend from two checks made up front, a module path and a display name. Choosing
 * the lazy factory is not final, since it can still fall back when its first view is created.
 */
#include "platform/web/DefaultWebViewFactory.h"

#include "platform/files/AppFolders.h"
#include "platform/log/TraceLog.h"
#include "platform/web/LazyWebViewFactory.h"
#include "platform/web/SystemBrowserWebViewFactory.h"

#include <cstdlib>

namespace tribolan {

std::unique_ptr<WebViewFactory> makeDefaultWebViewFactory(std::shared_ptr<Browser> browser,
                                                          StageToScreen::Source mapping) {
    // The embedded browser needs its module and an X display (GTK is kept to X11).
    auto module = LazyWebViewFactory::findModule(AppFolders::programDir());
    // getenv gives null for an unset variable, and a set one may be empty; both count as no
    // display.
    const char* display = std::getenv("DISPLAY");
    if (!module.empty() && display && *display) {
        // The browser goes along too, for the fallback if loading fails later.
        return std::make_unique<LazyWebViewFactory>(std::move(module), std::move(browser),
                                                    std::move(mapping));
    }
    TraceLog::write("Web view: embedded web view unavailable; pages open in the system browser");
    return std::make_unique<SystemBrowserWebViewFactory>(std::move(browser));
}

} // namespace tribolan
