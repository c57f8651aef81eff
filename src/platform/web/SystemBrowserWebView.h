#pragma once
// SystemBrowserWebView: the fallback where no embedded browser can be shown (built
// without WebKit, or no display for GTK). loadURL hands the address to the system
// browser and, on the next pump, reports kUnavailableMessage through onError, so the
// screen that wanted the page can say so and close it. It never changes location
// and never reports a load; its stage state (viewport, shown) is kept for the
// caller's sake only.

#include "platform/web/Browser.h"
#include "platform/web/WebView.h"

#include <memory>

namespace tribolan {

class SystemBrowserWebView : public WebView {
public:
    explicit SystemBrowserWebView(std::shared_ptr<Browser> browser);

    void loadURL(const std::string& url) override;
    void reload() override {}
    void stopLoading() override {}
    void setViewport(const Rect& stageRect) override { viewport_ = stageRect; }
    Rect viewport() const override { return viewport_; }
    void show() override { shown_ = !disposed_; }
    void hide() override { shown_ = false; }
    bool isShown() const override { return shown_; }
    void focus() override {}
    std::string location() const override { return {}; }
    void dispose() override;
    bool isDisposed() const override { return disposed_; }

    /// Reports the pending error, if any; called by the factory's pump.
    void deliverPending();

private:
    std::shared_ptr<Browser> browser_;
    Rect viewport_;
    bool shown_ = false;
    bool disposed_ = false;
    bool errorPending_ = false;
};

} // namespace tribolan
