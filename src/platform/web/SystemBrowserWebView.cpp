/*
 * Opens pages outside the game and holds the resulting error until deliverPending() runs, so
 * loadURL never calls a handler itself.
 */
#include "platform/web/SystemBrowserWebView.h"

#include "platform/log/TraceLog.h"

namespace tribolan {

SystemBrowserWebView::SystemBrowserWebView(std::shared_ptr<Browser> browser)
    : browser_(std::move(browser)) {}

void SystemBrowserWebView::loadURL(const std::string& url) {
    if (disposed_) return;
    TraceLog::write("Web view: embedded web view unavailable; opening the system browser");
    if (browser_) browser_->open(url);
    // Set even when the browser opened the page; several loads before a pump give one error.
    errorPending_ = true;
}

void SystemBrowserWebView::dispose() {
    disposed_ = true;
    shown_ = false;
    errorPending_ = false;
    clearHandlers();
}

void SystemBrowserWebView::deliverPending() {
    if (!errorPending_ || disposed_) return;
    // Cleared first, so a loadURL from the handler queues a new error.
    errorPending_ = false;
    notifyError(kUnavailableMessage);
}

} // namespace tribolan
