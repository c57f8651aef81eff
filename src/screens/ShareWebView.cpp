/*
 * Takes one share from opening to its end, with at most one web view alive at a time. open() shows
 * the waiting overlay and loads the address, onFirstPage() reveals the page and begins to watch
 * its locations, and onLocation() turns each one into going on, ending or starting again. Every
 * ending that the owner hears of goes through close(), while release() does the silent clearing
 * for both close() and a restart. A set view_ is what marks a share as open.
 */
#include "screens/ShareWebView.h"

#include "core/Constants.h"
#include "platform/display/Container.h"
#include "platform/log/TraceLog.h"
#include "platform/web/WebViewFactory.h"

namespace tribolan {
namespace {
void setShown(const DisplayObjectPtr& piece, bool shown) {
    if (piece) piece->visible = shown;
}
} // namespace

ShareWebView::ShareWebView(WebViewFactory* factory, Pieces pieces, ShareSettings settings,
                           std::function<int()> points, std::function<int64_t()> nowMs,
                           std::function<void(End)> ended)
    : factory_(factory), pieces_(std::move(pieces)), settings_(std::move(settings)),
      points_(std::move(points)), nowMs_(std::move(nowMs)), ended_(std::move(ended)) {}

// The view is disposed of, but the owner is not called: it may itself be going away.
ShareWebView::~ShareWebView() {
    if (view_) view_->dispose();
}

void ShareWebView::toFront(const DisplayObjectPtr& piece) {
    if (piece && piece->parent()) piece->parent()->addChild(piece);
}

void ShareWebView::open(ShareService service) {
    // A second request during an open share is ignored. Without a factory no page can be shown, so
    // the owner hears of a failure at once.
    if (view_ || !factory_) {
        if (!factory_ && ended_) ended_(End::Failed);
        return;
    }
    service_ = service;
    setShown(pieces_.loading, true);
    // The order matters: the button is raised last so that it lies above the overlay and the
    // player can leave while the page loads.
    toFront(pieces_.loading);
    toFront(pieces_.closeButton);
    // Points and time are asked for at each opening, so a share that starts again after a login
    // carries current values.
    const std::string url = ShareAddresses::address(service, settings_, points_(), nowMs_());
    if (service == ShareService::GooglePlus) TraceLog::write(url);
    view_ = factory_->create();
    // The callbacks are set before loading starts, so an early answer is not missed.
    view_->onLoaded([this] { onFirstPage(); });
    view_->onError([this](const std::string& message) {
        TraceLog::write("Share web view error: " + message);
        close(End::Failed);
    });
    view_->loadURL(url);
    view_->focus();
    view_->setViewport({static_cast<float>(Constants::WebViewX),
                        static_cast<float>(Constants::WebViewY),
                        static_cast<float>(Constants::WebViewWidth),
                        static_cast<float>(Constants::WebViewHeight)});
    setShown(pieces_.closeButton, true);
    if (pieces_.closeButton)
        closeClick_ = pieces_.closeButton->addEventListener(
            events::CLICK, [this](const Event&) { close(End::Closed); });
}

void ShareWebView::onFirstPage() {
    setShown(pieces_.lightbox, true);
    setShown(pieces_.closeButton, true);
    // Locations are followed from here on. Earlier ones belong to opening the dialog, and the
    // Facebook and Twitter rules would take them for the end of the share.
    view_->onLocationChange([this](const std::string& location) { onLocation(location); });
    // Later pages of the dialog load in the same view and must not run this step again.
    view_->onLoaded(nullptr);
    view_->show();
    setShown(pieces_.loading, false);
}

void ShareWebView::onLocation(const std::string& location) {
    switch (ShareAddresses::onLocation(service_, settings_, location)) {
    case ShareStep::KeepOpen:
        return;
    case ShareStep::Done:
        close(End::Completed);
        return;
    case ShareStep::StopAndDone:
        view_->stopLoading();
        close(End::Completed);
        return;
    case ShareStep::StartAgain:
        // The service asked for a login first: once it is done, the share starts over.
        release();
        // open() does nothing while a view is set, which is why the old one is released first.
        // service_ still holds the network the player chose.
        open(service_);
        return;
    }
}

void ShareWebView::close(End end) {
    // A close without an open view tells the owner nothing, so each showing is reported once at
    // most.
    if (!view_) return;
    // Released before the owner is told, so the owner finds isOpen() false and can open another
    // share from its callback.
    release();
    if (ended_) ended_(end);
}

void ShareWebView::release() {
    closeClick_.reset();
    setShown(pieces_.closeButton, false);
    setShown(pieces_.lightbox, false);
    setShown(pieces_.loading, false);
    // This may run inside one of the view's own callbacks, which allow it.
    auto view = std::move(view_);
    // view_ is already empty here, so a close() that arrives during the disposal returns at once.
    if (view) view->dispose();
}

} // namespace tribolan
