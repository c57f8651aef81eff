#pragma once
// WebKitWebView: a real embedded browser (WebKitGTK 4.1) in an undecorated GTK
// window of its own, kept above the game window and laid over the desktop rectangle
// that the viewport covers on the letterboxed stage (through StageToScreen, asked
// again at every pump so a moved game window is followed).
//
// GTK is started once for the process (gtkAvailable()); it is kept to X11, where a
// window can be placed, and leaves the C locale alone. When it cannot start (no
// display) a view is inert: it shows nothing and answers every loadURL with
// kUnavailableMessage on the next pump. WebKit's signals map to the callbacks:
// notify::uri to location changes (fragments included), load-changed to loaded,
// load-failed (but not a load cancelled by a newer one) and a crashed web process
// to errors; a page's request for a new window opens in this view.
//
// pumpEvents() runs GTK's pending events without blocking; the main loop calls it
// once per frame (the WebKit factory's pumpEvents does).

#ifdef TRIBOLAN_HAVE_WEBKIT

#include "platform/web/StageToScreen.h"
#include "platform/web/WebView.h"

struct _GtkWidget;
struct _WebKitWebView;

namespace tribolan {

class WebKitWebView : public WebView {
public:
    explicit WebKitWebView(StageToScreen::Source mapping = {});
    ~WebKitWebView() override;

    /// Starts GTK on the first call; true when it could open a display.
    static bool gtkAvailable();
    /// Runs pending GTK events (bounded, never blocking) and lets every live view
    /// follow the game window and report pending errors. Once per frame.
    static void pumpEvents();

    /// True when a real browser stands behind this view.
    bool valid() const { return web_ != nullptr; }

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

private:
    friend struct WebKitSignals;

    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Placement&) const = default;
    };

    void tick();
    void place();
    void uriChanged(const char* uri);
    void loadStarted();
    void loadFinished();
    void loadFailed(const std::string& message);

    StageToScreen::Source mapping_;
    _GtkWidget* window_ = nullptr;
    _WebKitWebView* web_ = nullptr;
    Rect viewport_;
    Placement placed_;
    std::string location_;
    bool shown_ = false;
    bool disposed_ = false;
    bool loadFailed_ = false;   ///< the current load already reported an error
    bool errorPending_ = false; ///< an inert view's answer to loadURL
};

} // namespace tribolan

#endif // TRIBOLAN_HAVE_WEBKIT
