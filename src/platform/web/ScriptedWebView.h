#pragma once
// ScriptedWebView: the web view of tests. It shows nothing and goes nowhere by
// itself: every call the game makes is recorded in order ("loadURL <url>", "reload",
// "stopLoading", "setViewport", "show", "hide", "focus", "dispose"), and the test
// plays the browser's part: visit(url) is a page that arrived (location change,
// then loaded), changeLocation(url) a change of address without a load (a fragment),
// finishLoad() the end of a reload, fail(message) a loading error. A disposed view
// ignores the script, as a released browser would.

#include "platform/web/WebView.h"

#include <vector>

namespace tribolan {

class ScriptedWebView : public WebView {
public:
    void loadURL(const std::string& url) override;
    void reload() override;
    void stopLoading() override;
    void setViewport(const Rect& stageRect) override;
    Rect viewport() const override { return viewport_; }
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    void focus() override;
    std::string location() const override { return location_; }
    void dispose() override;
    bool isDisposed() const override { return disposed_; }

    // --- the script ---

    /// A page arrived at url: the location changes, then the page has loaded.
    void visit(const std::string& url);
    /// The page the game asked for last arrived (nothing when it asked for none).
    void visitRequested();
    /// The address changed without a load (such as a new fragment).
    void changeLocation(const std::string& url);
    /// The current page finished loading again (after a reload).
    void finishLoad();
    /// Loading failed with a message.
    void fail(const std::string& message);

    // --- what the game did ---

    const std::vector<std::string>& calls() const { return calls_; }
    /// How many calls of one kind ("reload", "show", "loadURL", ...) were made.
    int count(const std::string& kind) const;
    /// Every address passed to loadURL, oldest first.
    const std::vector<std::string>& requestedURLs() const { return requested_; }
    std::string lastRequestedURL() const;
    bool isFocused() const { return focused_; }

private:
    std::vector<std::string> calls_;
    std::vector<std::string> requested_;
    std::string location_;
    Rect viewport_;
    bool shown_ = false;
    bool focused_ = false;
    bool disposed_ = false;
};

} // namespace tribolan
