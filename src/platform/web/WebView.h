#pragma once
// WebView: an embedded browser laid over part of the stage, used for the social
// logins and the share dialogs. The game creates one through a WebViewFactory,
// points it at an address, places it with setViewport (stage units), puts it on the
// stage with show(), and hears back through three callbacks: the location changed
// (including a change of fragment only), the page loaded, loading failed.
//
// The view keeps the three callbacks itself. Every backend reports through the
// notify* helpers, which are safe when a callback releases the view: a handler that
// closes the login's web view on a location change is the normal case. A disposed
// view reports nothing. Callbacks run on the main thread, from the factory's
// pumpEvents() (or from the test that drives a scripted view).

#include "platform/display/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace tribolan {

class WebView {
public:
    using LocationHandler = std::function<void(const std::string& url)>;
    using LoadedHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& message)>;

    /// The error reported by a backend that cannot show pages inside the game.
    static constexpr const char* kUnavailableMessage = "embedded web view unavailable";

    WebView() = default;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;
    virtual ~WebView() = default;

    /// Starts loading an address (replacing any load in progress).
    virtual void loadURL(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    /// Places the view over a rectangle of the stage (stage units).
    virtual void setViewport(const Rect& stageRect) = 0;
    virtual Rect viewport() const = 0;
    /// Puts the view on the stage / takes it off (it keeps its page).
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    /// Gives the view the keyboard focus.
    virtual void focus() = 0;
    /// The address shown now ("" before the first location change).
    virtual std::string location() const = 0;
    /// Takes the view off the stage for good and drops its callbacks.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;

    /// Callbacks; an empty function stops listening.
    void onLocationChange(LocationHandler handler) { locationHandler_ = std::move(handler); }
    void onLoaded(LoadedHandler handler) { loadedHandler_ = std::move(handler); }
    void onError(ErrorHandler handler) { errorHandler_ = std::move(handler); }

protected:
    // Each returns false when the handler destroyed this view: the caller must then
    // return at once without touching a member.
    bool notifyLocationChange(const std::string& url);
    bool notifyLoaded();
    bool notifyError(const std::string& message);
    void clearHandlers();

private:
    LocationHandler locationHandler_;
    LoadedHandler loadedHandler_;
    ErrorHandler errorHandler_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0); ///< expires with the view
};

} // namespace tribolan
