#pragma once
// ScriptedWebViewFactory: hands out ScriptedWebViews and keeps every one it made,
// so a test can drive the view the game opened (last()) and check, after the game
// released it, that it was disposed.

#include "platform/web/ScriptedWebView.h"
#include "platform/web/WebViewFactory.h"

#include <vector>

namespace tribolan {

class ScriptedWebViewFactory : public WebViewFactory {
public:
    std::shared_ptr<WebView> create() override;
    void pumpEvents() override { ++pumps_; }
    std::string backendName() const override { return "scripted"; }

    const std::vector<std::shared_ptr<ScriptedWebView>>& created() const { return created_; }
    /// The newest view, or null when none was made.
    std::shared_ptr<ScriptedWebView> last() const;
    int pumpCount() const { return pumps_; }

private:
    std::vector<std::shared_ptr<ScriptedWebView>> created_;
    int pumps_ = 0;
};

} // namespace tribolan
