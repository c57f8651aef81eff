#pragma once
// Porta147: the door of the boss's office in levels 1 and 2 (`parede_chefe.porta`),
// made of an opening part `porta_abrindo` and a closing part `porta_fechando`. init
// shows the closed door; abrir swings it open; fechar swings it shut and shows the
// closed picture again at once.

#include "office/BossDoor.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class Porta147 : public Clip, public LayoutAware, public BossDoor {
public:
    void onLayoutBuilt() override;
    /// The closed door: the opening part on its first frame, held; the closing part hidden.
    void init();
    void abrir() override;
    void fechar() override;

private:
    std::shared_ptr<Clip> opening_, closing_;
};

} // namespace tribolan
