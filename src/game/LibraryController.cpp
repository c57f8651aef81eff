/*
 * Takes the player from the blinking button to the panel, from a kind to its list of titles, and
 * from a title to the browser or a text box. Each stage hangs its click handlers and close
 * callback on the next and takes them down again when it closes. The tapped kind's entries travel
 * through the session's clickedLibrary, where a tapped row finds its entry by index. Closing the
 * panel runs showLibraryButton() again, which drops the old panel and prepares another.
 */
#include "game/LibraryController.h"

#include "core/Singleton.h"
#include "game/LevelScreen.h"
#include "game/LibraryAddress.h"
#include "game/LibraryKinds.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "platform/web/Browser.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

LibraryController::LibraryController(const GameServices& services, LevelScreen& screen)
    : services_(services), screen_(screen), button_(screen.getChildByName("showLibrary")),
      textBoxes_(services.layouts, screen) {
    if (button_) button_->buttonMode = true;
    hideButton();
}

// The screen's button, the panel, the list and the text boxes hold callbacks that capture this
// object, so they are disconnected before it goes.
LibraryController::~LibraryController() {
    dispose();
}

void LibraryController::hideButton() {
    // Dropped even when there is no button, since isOffered() reads this handle.
    buttonTap_.reset();
    if (!button_) return;
    button_->visible = false;
    if (auto clip = std::dynamic_pointer_cast<Clip>(button_)) clip->gotoAndStop(1);
}

void LibraryController::showLibraryButton() {
    disposeLibrary(); // a panel of an earlier case never survives
    // disposeLibrary() has just hidden the button, so it stays hidden when no panel can be
    // prepared.
    if (!button_ || !services_.layouts) return;
    panel_ = services_.layouts->createAs<LibraryPanel>("LibraryPanel");
    if (!panel_) return;
    panel_->closeRequested = [this] { showLibraryButton(); }; // back to the blinking button
    // The last child index is drawn on top: with 5 children the button moves to index 4.
    screen_.setChildIndex(button_.get(), screen_.numChildren() - 1);
    button_->visible = true;
    if (auto clip = std::dynamic_pointer_cast<Clip>(button_)) clip->gotoAndPlay(1);
    buttonTap_ = button_->addEventListener(events::CLICK, [this](const Event&) { openPanel(); });
}

void LibraryController::openPanel() {
    hideButton();
    if (!panel_) return;
    panel_->x = kPanelX;
    panel_->y = kPanelY;
    armKinds();
    screen_.addChild(panel_);
}

bool LibraryController::isOpen() const {
    return panel_ && panel_->parent() == &screen_;
}

// Runs when the panel opens, on a kind's click and after a list closes, so it must be repeatable.
// A list that is set but empty still counts as present and keeps its button armed.
void LibraryController::armKinds() {
    const Singleton& s = Singleton::getInstance();
    for (size_t k = 0; k < kLibraryKinds.size(); ++k) {
        auto button = panel_->kindButton(kLibraryKinds[k].button);
        if (!button) continue;
        if (!(s.*kLibraryKinds[k].list)) {
            button->alpha = DIMMED;
            button->mouseEnabled = false;
            kindTaps_[k].reset();
            continue;
        }
        // A live handle is kept, because this also runs inside that button's own click.
        if (!kindTaps_[k].active())
            kindTaps_[k] =
                button->addEventListener(events::CLICK, [this, k](const Event&) { openKind(k); });
    }
}

void LibraryController::openKind(size_t kind) {
    armKinds();
    panel_->hideBorders();
    if (auto frame = panel_->border(kLibraryKinds[kind].button)) frame->visible = true;
    Singleton& s = Singleton::getInstance();
    const auto& entries = s.*kLibraryKinds[kind].list;
    // openEntry() looks rows up here, so it is set before the new rows can be tapped.
    s.clickedLibrary = entries;
    showList(kind, entries ? *entries : std::vector<LibraryItem>{});
}

void LibraryController::showList(size_t kind, const std::vector<LibraryItem>& entries) {
    auto list = services_.layouts->createAs<ExpandedPanel>("ExpandedPanel");
    if (!list) return;
    if (list_) {
        // The callback closes whatever list_ holds at the time, so the older list must not keep
        // one that could close its successor.
        list_->closeRequested = nullptr;
        list_->removeFromParent(); // the newest list replaces the older
    }
    listTaps_.clear();
    list_ = list;
    listKind_ = kind;
    list_->setHeading(std::string(kLibraryKinds[kind].heading));
    rows_ = list_->showTitles(*services_.layouts, entries);
    for (size_t r = 0; r < rows_.size(); ++r)
        listTaps_ +=
            rows_[r]->addEventListener(events::CLICK, [this, r](const Event&) { openEntry(r); });
    list_->closeRequested = [this] { closeList(); };
    // The list is a child of the panel, so its position is relative to it: a list 300 wide stands
    // at x -308 and y -12.
    list_->x = -list_->width() - kListGap;
    list_->y = -kListRise;
    panel_->addChild(list_);
}

void LibraryController::closeList() {
    if (!list_) return;
    auto keep = list_; // the list outlives the dispatch of its own close button
    listTaps_.clear();
    list_->closeRequested = nullptr;
    list_->removeFromParent();
    list_.reset();
    listKind_.reset();
    rows_.clear();
    if (!panel_) return;
    panel_->hideBorders();
    armKinds();
}

void LibraryController::openEntry(size_t row) {
    const Singleton& s = Singleton::getInstance();
    // The entries live in the session and not in the list, so the row is checked against their
    // present number.
    if (!listKind_ || !s.clickedLibrary || row >= s.clickedLibrary->size()) return;
    const LibraryItem& entry = (*s.clickedLibrary)[row];
    switch (kLibraryKinds[*listKind_].opens) {
    case LibraryKind::Opens::Video:
        openInBrowser(entry.url);
        break;
    case LibraryKind::Opens::Document: {
        // Without a clock the address ends in "?t=0".
        const int64_t now = services_.clock ? services_.clock->epochMillis() : 0;
        openInBrowser(LibraryAddress::document(WebServiceTransport::baseUrl(), entry.url, now));
        break;
    }
    case LibraryKind::Opens::Text:
        textBoxes_.open(entry.url);
        break;
    }
}

void LibraryController::openInBrowser(const std::string& address) const {
    // The browser is the device's: whether the page opens is not ours to know.
    if (services_.browser)
        services_.browser->open(address);
    else
        TraceLog::write("Sem navegador para abrir " + address);
}

void LibraryController::moveLibraryToFront() {
    // A panel that is only prepared is not yet a child of the screen and is left alone.
    if (isOpen()) screen_.setChildIndex(panel_.get(), screen_.numChildren() - 1);
}

void LibraryController::disposeLibrary() {
    if (panel_) {
        closeList();
        // Comes after closeList(), which may arm the kinds again. A handle left active would make
        // armKinds() skip that button on the next panel.
        for (auto& tap : kindTaps_)
            tap.reset();
        panel_->closeRequested = nullptr;
        panel_->removeFromParent();
        panel_.reset();
    }
    hideButton();
}

bool LibraryController::closeTopmost() {
    // One call closes one piece. With a text box, a list and the panel open, three calls return
    // true and the fourth false.
    if (textBoxes_.closeNewest()) return true;
    if (list_) {
        closeList();
        return true;
    }
    return isOpen() && panel_->closeOverlay();
}

void LibraryController::dispose() {
    disposeLibrary();
    textBoxes_.dispose();
}

} // namespace tribolan
