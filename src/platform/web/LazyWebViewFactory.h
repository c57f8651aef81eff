#pragma once
// LazyWebViewFactory: the embedded browser, loaded only when the first web view is
// made. Until then the program has not loaded WebKitGTK at all (it costs a fifth of a
// second and tens of megabytes at start-up). At the first create() it loads the WebKit
// module; when the module is missing, will not load, or GTK cannot open a display, it
// says so in the log and every view opens its pages in the system browser instead.

#include "platform/web/Browser.h"
#include "platform/web/StageToScreen.h"
#include "platform/web/WebViewFactory.h"

#include <filesystem>
#include <memory>

namespace tribolan {

class LazyWebViewFactory : public WebViewFactory {
public:
    LazyWebViewFactory(std::filesystem::path module, std::shared_ptr<Browser> browser,
                       StageToScreen::Source mapping);

    std::shared_ptr<WebView> create() override;
    void pumpEvents() override;
    /// "webkit" until loading it failed, then the fallback's name.
    std::string backendName() const override;
    /// True once the module is loaded and working.
    bool loaded() const { return loaded_ != nullptr; }

    /// Where the program looks for the module: beside it, or in the library folder of
    /// an installed program (lib/tribolan/); empty when it is in neither.
    static std::filesystem::path findModule(const std::filesystem::path& programDir);

private:
    void load();

    std::filesystem::path module_;
    std::shared_ptr<Browser> browser_;
    StageToScreen::Source mapping_;
    bool tried_ = false;
    std::unique_ptr<WebViewFactory> loaded_;
    std::unique_ptr<WebViewFactory> fallback_;
};

} // namespace tribolan
