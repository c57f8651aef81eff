#include "office/BossDoorLvl3.h"

#include "office/OfficeClipScripts.h"

namespace tribolan {

BossDoorLvl3::BossDoorLvl3()
    : FrameActionClip(OfficeClipScripts::byClass().at("c1_triger_porta_chefe_781")) {}

void BossDoorLvl3::abrir() {
    // From the closed picture (its hold runs first), then on to the open hold.
    gotoAndStop(1);
    play();
}

void BossDoorLvl3::fechar() {
    gotoAndPlay(kOpenFrame + 1);
}

} // namespace tribolan
