/*
 * Hides the desk's phone once the layout is built; a desk without that child is left as it is.
 */
#include "office/MesaEstagiario.h"

#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("Mesa_Estagiario_381", {"phone"});
} // namespace

void MesaEstagiario::onLayoutBuilt() {
    (void)kDeclared;
    if (auto phone = getChildByName("phone")) phone->visible = false;
}

} // namespace tribolan
