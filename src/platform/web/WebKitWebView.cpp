#ifdef TRIBOLAN_HAVE_WEBKIT

#include "platform/web/WebKitWebView.h"

#include "platform/log/TraceLog.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <vector>

// WebKit's C type is ::WebKitWebView; ours lives in tribolan. GLib's cast macros
// name the C type unqualified, so they are only used out here.
namespace {

::WebKitWebView* newBrowser() {
    return WEBKIT_WEB_VIEW(webkit_web_view_new());
}
GtkWidget* widgetOf(::WebKitWebView* web) {
    return GTK_WIDGET(web);
}

std::vector<tribolan::WebKitWebView*>& liveViews() {
    static std::vector<tribolan::WebKitWebView*> views;
    return views;
}

bool isLive(tribolan::WebKitWebView* view) {
    auto& views = liveViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// At most this many GTK events per frame, so a busy page cannot stall the game.
constexpr int kMaxEventsPerPump = 200;

} // namespace

namespace tribolan {

// The C signal handlers; a friend, so they reach the view's private reactions.
struct WebKitSignals {
    static void onUri(GObject* object, GParamSpec*, gpointer self) {
        static_cast<WebKitWebView*>(self)->uriChanged(
            webkit_web_view_get_uri(reinterpret_cast<::WebKitWebView*>(object)));
    }

    static void onLoadChanged(::WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* view = static_cast<WebKitWebView*>(self);
        if (event == WEBKIT_LOAD_STARTED)
            view->loadStarted();
        else if (event == WEBKIT_LOAD_FINISHED)
            view->loadFinished();
    }

    static gboolean onLoadFailed(::WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self) {
        // A load replaced by a newer one, or handed over elsewhere, is no failure.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            return TRUE;
        std::string message = error && error->message ? error->message : "load failed";
        (void)uri; // may carry secrets in its query; not reported
        static_cast<WebKitWebView*>(self)->loadFailed(message);
        return TRUE; // no built-in error page: the game shows its own
    }

    static void onProcessTerminated(::WebKitWebView*, WebKitWebProcessTerminationReason,
                                    gpointer self) {
        static_cast<WebKitWebView*>(self)->loadFailed("the web page process stopped");
    }

    static gboolean onDecidePolicy(::WebKitWebView* web, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
        // The game has one view: a link meant for a new window opens here.
        auto* navigation = reinterpret_cast<WebKitNavigationPolicyDecision*>(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        webkit_web_view_load_request(web, webkit_navigation_action_get_request(action));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer) {
        return TRUE; // closed by the game's own button, not by the window manager
    }
};

bool WebKitWebView::gtkAvailable() {
    static const bool available = [] {
        gtk_disable_setlocale(); // numbers keep their '.' in every text the game writes
        gdk_set_allowed_backends("x11");
        bool ok = gtk_init_check(nullptr, nullptr);
        if (!ok) TraceLog::write("Web view: GTK cannot open a display");
        return ok;
    }();
    return available;
}

void WebKitWebView::pumpEvents() {
    if (gtkAvailable()) {
        for (int i = 0; i < kMaxEventsPerPump && gtk_events_pending(); ++i)
            gtk_main_iteration_do(FALSE);
    }
    // A copy: handlers may create or destroy views while we go through them.
    auto views = liveViews();
    for (WebKitWebView* view : views)
        if (isLive(view)) view->tick();
}

WebKitWebView::WebKitWebView(StageToScreen::Source mapping) : mapping_(std::move(mapping)) {
    liveViews().push_back(this);
    if (!gtkAvailable()) return;

    web_ = newBrowser();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_container_add(GTK_CONTAINER(window_), widgetOf(web_));

    g_signal_connect(web_, "notify::uri", G_CALLBACK(WebKitSignals::onUri), this);
    g_signal_connect(web_, "load-changed", G_CALLBACK(WebKitSignals::onLoadChanged), this);
    g_signal_connect(web_, "load-failed", G_CALLBACK(WebKitSignals::onLoadFailed), this);
    g_signal_connect(web_, "web-process-terminated", G_CALLBACK(WebKitSignals::onProcessTerminated),
                     this);
    g_signal_connect(web_, "decide-policy", G_CALLBACK(WebKitSignals::onDecidePolicy), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(WebKitSignals::onDelete), this);
}

WebKitWebView::~WebKitWebView() {
    dispose();
    auto& views = liveViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void WebKitWebView::loadURL(const std::string& url) {
    if (disposed_) return;
    if (!web_) {
        errorPending_ = true;
        return;
    }
    loadFailed_ = false;
    webkit_web_view_load_uri(web_, url.c_str());
}

void WebKitWebView::reload() {
    if (web_) webkit_web_view_reload(web_);
}

void WebKitWebView::stopLoading() {
    if (web_) webkit_web_view_stop_loading(web_);
}

void WebKitWebView::setViewport(const Rect& stageRect) {
    viewport_ = stageRect;
    place();
}

void WebKitWebView::show() {
    if (disposed_) return;
    shown_ = true;
    if (!window_) return;
    place();
    gtk_widget_show_all(window_);
}

void WebKitWebView::hide() {
    shown_ = false;
    if (window_) gtk_widget_hide(window_);
}

void WebKitWebView::focus() {
    if (!window_ || !shown_) return;
    gtk_window_present(GTK_WINDOW(window_));
    gtk_widget_grab_focus(widgetOf(web_));
}

void WebKitWebView::dispose() {
    if (disposed_) return;
    disposed_ = true;
    shown_ = false;
    errorPending_ = false;
    clearHandlers();
    if (window_) {
        g_signal_handlers_disconnect_by_data(web_, this);
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_); // also releases the browser inside it
    }
    window_ = nullptr;
    web_ = nullptr;
}

void WebKitWebView::tick() {
    if (disposed_) return;
    if (errorPending_) {
        errorPending_ = false;
        if (!notifyError(kUnavailableMessage)) return;
    }
    if (shown_) place();
}

void WebKitWebView::place() {
    if (!window_) return;
    StageToScreen mapping = mapping_ ? mapping_() : StageToScreen{};
    Rect r = mapping.toScreen(viewport_);
    Placement p{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                std::max(1, static_cast<int>(std::lround(r.width))),
                std::max(1, static_cast<int>(std::lround(r.height)))};
    if (p == placed_) return;
    placed_ = p;
    gtk_window_move(GTK_WINDOW(window_), p.x, p.y);
    gtk_window_resize(GTK_WINDOW(window_), p.width, p.height);
}

void WebKitWebView::uriChanged(const char* uri) {
    std::string url = uri ? uri : "";
    // A failed load clears the address for a moment: that is no new location.
    if (url.empty() || url == location_) return;
    location_ = url;
    notifyLocationChange(url);
}

void WebKitWebView::loadStarted() {
    loadFailed_ = false;
}

void WebKitWebView::loadFinished() {
    if (!loadFailed_) notifyLoaded();
}

void WebKitWebView::loadFailed(const std::string& message) {
    loadFailed_ = true;
    TraceLog::write("Web view: loading failed (" + message + ")");
    notifyError(message);
}

} // namespace tribolan

#endif // TRIBOLAN_HAVE_WEBKIT
