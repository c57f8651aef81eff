#pragma once
// LibraryTextBoxes: the texts of the library opened inside the game. Each opens in a
// TXTBox of its own on top of the level screen at the case screens' place, with an
// empty title and the text in its scroll pane; the box stays, whatever happens to the
// case, until its own close button is tapped. Any number may be open at once.

#include "game/TXTBox.h"

#include <vector>

namespace tribolan {

class LayoutLibrary;
class LevelScreen;

class LibraryTextBoxes {
public:
    LibraryTextBoxes(const LayoutLibrary* layouts, LevelScreen& screen);
    ~LibraryTextBoxes();

    /// Puts a box with the text on top of the level screen; nullptr when none could be built.
    TXTBoxPtr open(const std::string& text);
    /// Closes the box opened last; false when none is open.
    bool closeNewest();
    /// Takes every box off the screen (the level is over).
    void dispose();

    const std::vector<TXTBoxPtr>& boxes() const { return boxes_; }

private:
    void close(TXTBox* box);

    const LayoutLibrary* layouts_;
    LevelScreen& screen_;
    std::vector<TXTBoxPtr> boxes_;
};

} // namespace tribolan
