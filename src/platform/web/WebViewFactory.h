#pragma once
// WebViewFactory: makes the web views of one backend and drives them. The main loop
// calls pumpEvents() once per frame; that is where the views' callbacks run.

#include "platform/web/WebView.h"

#include <memory>

namespace tribolan {

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    /// A new, hidden view with no page.
    virtual std::shared_ptr<WebView> create() = 0;
    /// Runs the backend's pending work without blocking; once per frame.
    virtual void pumpEvents() = 0;
    /// A short name of the backend, for the log ("webkit", "system-browser", ...).
    virtual std::string backendName() const = 0;
};

} // namespace tribolan
