#pragma once
// SystemBrowserWebViewFactory: makes SystemBrowserWebViews on one Browser and, at
// each pump, lets the views it made that are still alive report their errors.

#include "platform/web/SystemBrowserWebView.h"
#include "platform/web/WebViewFactory.h"

#include <vector>

namespace tribolan {

class SystemBrowserWebViewFactory : public WebViewFactory {
public:
    explicit SystemBrowserWebViewFactory(std::shared_ptr<Browser> browser);

    std::shared_ptr<WebView> create() override;
    void pumpEvents() override;
    std::string backendName() const override { return "system-browser"; }

private:
    std::shared_ptr<Browser> browser_;
    std::vector<std::weak_ptr<SystemBrowserWebView>> views_;
};

} // namespace tribolan
