#include "platform/web/WebView.h"

namespace tribolan {

// The handler is copied before the call: it may replace itself or destroy the view,
// and the copy keeps the running function alive until it returns.

bool WebView::notifyLocationChange(const std::string& url) {
    std::weak_ptr<char> alive = life_;
    LocationHandler handler = locationHandler_;
    std::string copy = url; // the argument may live in the view
    if (handler) handler(copy);
    return !alive.expired();
}

bool WebView::notifyLoaded() {
    std::weak_ptr<char> alive = life_;
    LoadedHandler handler = loadedHandler_;
    if (handler) handler();
    return !alive.expired();
}

bool WebView::notifyError(const std::string& message) {
    std::weak_ptr<char> alive = life_;
    ErrorHandler handler = errorHandler_;
    std::string copy = message;
    if (handler) handler(copy);
    return !alive.expired();
}

void WebView::clearHandlers() {
    locationHandler_ = nullptr;
    loadedHandler_ = nullptr;
    errorHandler_ = nullptr;
}

} // namespace tribolan
