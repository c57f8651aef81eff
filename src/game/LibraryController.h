#pragma once
// LibraryController: the reference material of the open case. While a case with material
// is open, the level screen's `showLibrary` blinks; a tap on it opens the LibraryPanel at
// the right edge, with a button per kind of material (a kind the case has none of is
// dimmed and inert). A kind opens the list of its titles (an ExpandedPanel, at most one,
// to the left of the panel); a title opens its entry: documents and images at the game
// server's address in the system browser, videos at their stored address, texts in a
// text box inside the game (LibraryTextBoxes).
//
// States: hidden (no case with material) -> offered (the button blinks, a fresh panel is
// prepared) -> open (the panel on screen) -> hidden again at disposeLibrary(). Text boxes
// are not part of it: each stays until its own close button.
//
// The question controller owns it, offers the button when an accept screen is up, keeps
// the panel above a step screen and disposes of it when the case ends.

#include "core/GameServices.h"
#include "game/ExpandedPanel.h"
#include "game/LibraryPanel.h"
#include "game/LibraryTextBoxes.h"

#include <array>
#include <memory>
#include <optional>

namespace tribolan {

class LevelScreen;
struct LibraryItem;

class LibraryController {
public:
    /// Opacity of a kind button whose kind the case has no entry of.
    static constexpr float DIMMED = 0.3f;
    /// Where the library panel stands on the level screen (its right edge at the stage's).
    static constexpr float kPanelX = 1122;
    static constexpr float kPanelY = 176;
    /// The list stands this far left of the panel and this much higher.
    static constexpr float kListGap = 8;
    static constexpr float kListRise = 12;

    /// Hides the level screen's `showLibrary`.
    LibraryController(const GameServices& services, LevelScreen& screen);
    ~LibraryController();

    /// An accept screen of a case with material is up: the button blinks on top of the
    /// level screen and a new panel is prepared.
    void showLibraryButton();
    /// A step screen was put up: an open panel goes back on top of it.
    void moveLibraryToFront();
    /// The case's screens close: the panel goes away and the button hides. Open text
    /// boxes stay.
    void disposeLibrary();
    /// The level is over: everything of the library leaves the screen, text boxes too.
    void dispose();

    /// Closes what the player opened last: the newest text box, else the open list,
    /// else the open panel (which goes back to the blinking button). False when nothing
    /// of the library was open. The back key reaches the same pieces as overlays of the
    /// level screen (LibraryOverlay).
    bool closeTopmost();
    /// Closes the open list: the highlights go out and the kinds stay armed.
    void closeList();

    bool isOffered() const { return buttonTap_.active(); }
    /// The panel is on the level screen.
    bool isOpen() const;
    bool listOpen() const { return list_ != nullptr; }
    bool textBoxOpen() const { return !textBoxes_.boxes().empty(); }

    DisplayObjectPtr button() const { return button_; }
    const LibraryPanelPtr& panel() const { return panel_; }
    const ExpandedPanelPtr& list() const { return list_; }
    const std::vector<LibraryTitlePtr>& rows() const { return rows_; }
    const std::vector<TXTBoxPtr>& textBoxes() const { return textBoxes_.boxes(); }

private:
    void openPanel();
    void armKinds();
    void openKind(size_t kind);
    void showList(size_t kind, const std::vector<LibraryItem>& entries);
    void openEntry(size_t row);
    void openInBrowser(const std::string& address) const;
    void hideButton();

    GameServices services_;
    LevelScreen& screen_;
    DisplayObjectPtr button_;
    ListenerHandle buttonTap_;
    LibraryPanelPtr panel_;
    std::array<ListenerHandle, 6> kindTaps_;
    ExpandedPanelPtr list_;
    std::optional<size_t> listKind_;
    std::vector<LibraryTitlePtr> rows_;
    Subscriptions listTaps_;
    LibraryTextBoxes textBoxes_;
};

} // namespace tribolan
