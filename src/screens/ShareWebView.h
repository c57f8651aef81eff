#pragma once
// ShareWebView: the one web view that shares the points on a social network. It
// opens on the service's share address over the share rectangle with the waiting
// overlay and the close button, shows itself and the dimming layer once the first
// page has loaded, and from then on follows the service's location rule: the share is
// done, or the service asked for a login and the share starts again, or the dialog
// goes on. It tells its owner how each showing ended.

#include "platform/display/DisplayObject.h"
#include "platform/events/ListenerHandle.h"
#include "screens/ShareAddresses.h"

#include <functional>
#include <memory>

namespace tribolan {

class WebView;
class WebViewFactory;

class ShareWebView {
public:
    enum class End {
        Closed,    ///< the player closed it, or it closed to start again
        Completed, ///< the share is done: the owner shows "Procedimento concluído!"
        Failed,    ///< the page could not load: the owner shows the connection popup
    };
    struct Pieces {
        DisplayObjectPtr loading, closeButton, lightbox;
    };

    ShareWebView(WebViewFactory* factory, Pieces pieces, ShareSettings settings,
                 std::function<int()> points, std::function<int64_t()> nowMs,
                 std::function<void(End)> ended);
    ~ShareWebView();

    void open(ShareService service);
    /// Closes the open view (nothing when none is open).
    void close(End end);
    bool isOpen() const { return static_cast<bool>(view_); }
    /// The open view (tests drive it), or nullptr.
    WebView* view() const { return view_.get(); }

private:
    void onFirstPage();
    void onLocation(const std::string& location);
    /// Takes the view away without telling the owner.
    void release();
    static void toFront(const DisplayObjectPtr& piece);

    WebViewFactory* factory_;
    Pieces pieces_;
    ShareSettings settings_;
    std::function<int()> points_;
    std::function<int64_t()> nowMs_;
    std::function<void(End)> ended_;
    std::shared_ptr<WebView> view_;
    ShareService service_ = ShareService::Facebook;
    ListenerHandle closeClick_;
};

} // namespace tribolan
