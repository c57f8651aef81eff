#include "office/BtSoundScreen.h"

#include "platform/layout/ClassRegistry.h"

namespace tribolan {

void BtSoundScreen::registerClasses() {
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
    setChildIndex(shown.get(), numChildren() - 1);
    shown->visible = true;
}

} // namespace tribolan
