#pragma once
// BossDoorLvl3: the boss's door of level 3 (symbol c1_triger_porta_chefe_781), one
// clip that holds closed on frame 1 and open on frame 10. abrir plays it open from
// frame 1; fechar plays it shut from frame 11, round to frame 1.

#include "office/BossDoor.h"
#include "office/FrameActionClip.h"

namespace tribolan {

class BossDoorLvl3 : public FrameActionClip, public BossDoor {
public:
    static constexpr int kOpenFrame = 10;
    BossDoorLvl3();
    void abrir() override;
    void fechar() override;
};

} // namespace tribolan
