/*
 * Tracks its views weakly, so callers alone decide how long they live, and prunes the expired ones
 * at each pump.
 */
#include "platform/web/SystemBrowserWebViewFactory.h"

#include <algorithm>

namespace tribolan {

SystemBrowserWebViewFactory::SystemBrowserWebViewFactory(std::shared_ptr<Browser> browser)
    : browser_(std::move(browser)) {}

std::shared_ptr<WebView> SystemBrowserWebViewFactory::create() {
    auto view = std::make_shared<SystemBrowserWebView>(browser_);
    views_.push_back(view);
    return view;
}

void SystemBrowserWebViewFactory::pumpEvents() {
    views_.erase(
        std::remove_if(views_.begin(), views_.end(), [](const auto& v) { return v.expired(); }),
        views_.end());
    // A copy: an error handler may open a new view.
    auto views = views_;
    // lock() keeps a view alive while its handler runs, even if that handler drops the last other
    // owner.
    for (const auto& weak : views)
        if (auto view = weak.lock()) view->deliverPending();
}

} // namespace tribolan
