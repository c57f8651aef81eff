/*
 * Stands in for a browser by logging the game's calls and raising page events on a test's command.
 * Game calls update plain state, while the script methods go through the notify functions to the
 * game's handlers. Disposal silences the script but not the log.
 */
#include "platform/web/ScriptedWebView.h"

#include <algorithm>

namespace tribolan {

void ScriptedWebView::loadURL(const std::string& url) {
    calls_.push_back("loadURL " + url);
    // A load after disposal stays in calls_ but not here, so count("loadURL") can exceed the
    // number of requested addresses.
    if (!disposed_) requested_.push_back(url);
}

void ScriptedWebView::reload() {
    calls_.push_back("reload");
}

void ScriptedWebView::stopLoading() {
    calls_.push_back("stopLoading");
}

void ScriptedWebView::setViewport(const Rect& stageRect) {
    calls_.push_back("setViewport");
    viewport_ = stageRect;
}

void ScriptedWebView::show() {
    calls_.push_back("show");
    if (!disposed_) shown_ = true;
}

void ScriptedWebView::hide() {
    calls_.push_back("hide");
    shown_ = false;
}

void ScriptedWebView::focus() {
    calls_.push_back("focus");
    if (!disposed_) focused_ = true;
}

void ScriptedWebView::dispose() {
    calls_.push_back("dispose");
    disposed_ = true;
    shown_ = false;
    focused_ = false;
    // Drops the game's handlers, so nothing they captured is kept by a disposed view.
    clearHandlers();
}

void ScriptedWebView::visit(const std::string& url) {
    if (disposed_) return;
    location_ = url;
    // The location handler may dispose the view, so the flag is read again before reporting the
    // load.
    if (!notifyLocationChange(url) || disposed_) return;
    notifyLoaded();
}

void ScriptedWebView::visitRequested() {
    if (!requested_.empty()) visit(requested_.back());
}

void ScriptedWebView::changeLocation(const std::string& url) {
    if (disposed_) return;
    location_ = url;
    notifyLocationChange(url);
}

void ScriptedWebView::finishLoad() {
    if (!disposed_) notifyLoaded();
}

void ScriptedWebView::fail(const std::string& message) {
    if (!disposed_) notifyError(message);
}

int ScriptedWebView::count(const std::string& kind) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
        // Matches the whole entry or the kind followed by a space: "loadURL" counts "loadURL x",
        // but "load" does not.
        return c == kind || c.rfind(kind + " ", 0) == 0;
    }));
}

std::string ScriptedWebView::lastRequestedURL() const {
    return requested_.empty() ? std::string() : requested_.back();
}

} // namespace tribolan
