/*
 * Draws a sound switch's state by which of its two pieces is visible, and ties the one class to
 * both layout symbols, so music and effects share the same code.
 */
#include "office/BtSoundScreen.h"

#include "platform/layout/ClassRegistry.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

namespace {
const bool kDeclared =
    LayoutRequirements::declare(BtSoundScreen::kMusicSymbol, {"soundOn", "soundOff"}) &&
    LayoutRequirements::declare(BtSoundScreen::kEffectsSymbol, {"soundOn", "soundOff"});
} // namespace

void BtSoundScreen::registerClasses() {
    (void)kDeclared;
    ClassRegistry::add<BtSoundScreen>(kMusicSymbol);
    ClassRegistry::add<BtSoundScreen>(kEffectsSymbol);
}

void BtSoundScreen::setState(bool on) {
    on_ = on;
    DisplayObjectPtr onPiece = getChildByName("soundOn");
    DisplayObjectPtr offPiece = getChildByName("soundOff");
    if (onPiece) onPiece->visible = false;
    if (offPiece) offPiece->visible = false;
    DisplayObjectPtr shown = on ? onPiece : offPiece;
    if (!shown) return;
    // Raising the piece to the last index reorders the children, so the pieces have to be found by
    // name and not by position.
    setChildIndex(shown.get(), numChildren() - 1);
    shown->visible = true;
}

} // namespace tribolan
