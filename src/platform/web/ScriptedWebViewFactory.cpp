/*
 * Shares ownership of each new view with its caller, so tests can still inspect views the game has
 * let go.
 */
#include "platform/web/ScriptedWebViewFactory.h"

namespace tribolan {

std::shared_ptr<WebView> ScriptedWebViewFactory::create() {
    auto view = std::make_shared<ScriptedWebView>();
    created_.push_back(view);
    return view;
}

std::shared_ptr<ScriptedWebView> ScriptedWebViewFactory::last() const {
    return created_.empty() ? nullptr : created_.back();
}

} // namespace tribolan
