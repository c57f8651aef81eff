#pragma once
// WebKitWebViewFactory: makes WebKitWebViews that share one stage-to-desktop
// mapping, and pumps GTK once per frame.

#ifdef TRIBOLAN_HAVE_WEBKIT

#include "platform/web/StageToScreen.h"
#include "platform/web/WebKitWebView.h"
#include "platform/web/WebViewFactory.h"

namespace tribolan {

class WebKitWebViewFactory : public WebViewFactory {
public:
    explicit WebKitWebViewFactory(StageToScreen::Source mapping) : mapping_(std::move(mapping)) {}

    std::shared_ptr<WebView> create() override { return std::make_shared<WebKitWebView>(mapping_); }
    void pumpEvents() override { WebKitWebView::pumpEvents(); }
    std::string backendName() const override { return "webkit"; }

private:
    StageToScreen::Source mapping_;
};

} // namespace tribolan

#endif // TRIBOLAN_HAVE_WEBKIT
