#pragma once
// MesaEstagiario: the intern's desk (`mesa_estagiario`, symbol Mesa_Estagiario_381). It
// is built with its `phone` out of sight; the level screen's reset puts the phone on
// the desk, and the character sequences take it up and put it back.

#include "platform/display/Container.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class MesaEstagiario : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override;
};

} // namespace tribolan
