/*
 * Declares the layout children the box needs and, after the base class's layout step, looks up its
 * title field.
 */
#include "game/TXTBox.h"

#include "platform/layout/LayoutRequirements.h"

namespace tribolan {

static const bool declared =
    LayoutRequirements::declare("TXTBox", {"title", "btClose", "questionAcptConteiner/spane"});

void TXTBox::onLayoutBuilt() {
    LibraryCard::onLayoutBuilt();
    title_ = std::dynamic_pointer_cast<TextField>(findDescendant("title"));
}

} // namespace tribolan
