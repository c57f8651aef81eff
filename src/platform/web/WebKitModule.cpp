// The WebKit module's entry point (see WebKitModuleApi.h).

#include "platform/web/WebKitModuleApi.h"
#include "platform/web/WebKitWebViewFactory.h"

// C linkage and default visibility keep the name findable by the string in TRIBOLAN_WEBKIT_ENTRY.
extern "C" __attribute__((visibility("default"))) tribolan::WebViewFactory*
tribolan_make_webkit_factory(const tribolan::StageToScreen::Source* mapping) {
    if (!tribolan::WebKitWebView::gtkAvailable()) return nullptr;
    // The caller owns the result; a null mapping becomes an empty Source.
    return new tribolan::WebKitWebViewFactory(mapping ? *mapping
                                                      : tribolan::StageToScreen::Source{});
}
