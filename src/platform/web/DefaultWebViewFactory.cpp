#include "platform/web/DefaultWebViewFactory.h"

#include "platform/log/TraceLog.h"
#include "platform/web/SystemBrowserWebViewFactory.h"

#ifdef TRIBOLAN_HAVE_WEBKIT
#include "platform/web/WebKitWebViewFactory.h"
#endif

namespace tribolan {

std::unique_ptr<WebViewFactory> makeDefaultWebViewFactory(std::shared_ptr<Browser> browser,
                                                          StageToScreen::Source mapping) {
#ifdef TRIBOLAN_HAVE_WEBKIT
    if (WebKitWebView::gtkAvailable()) {
        TraceLog::write("Web view: embedded WebKit browser");
        return std::make_unique<WebKitWebViewFactory>(std::move(mapping));
    }
#else
    (void)mapping;
#endif
    TraceLog::write("Web view: embedded web view unavailable; pages open in the system browser");
    return std::make_unique<SystemBrowserWebViewFactory>(std::move(browser));
}

} // namespace tribolan
