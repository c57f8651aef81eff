#pragma once
// PlayerName: the level screens' name plate (`playerName`, symbol PlayerName_283). Its
// text field `nameText` reads "Estagiário(a): " and the player's name, cut to its first
// 16 characters and "..." when longer.

#include "core/NamePlate.h"
#include "platform/display/Container.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class PlayerName : public Container, public NamePlate, public LayoutAware {
public:
    static constexpr size_t kMaxShown = 16;
    void onLayoutBuilt() override {}
    void setPlayerName(const std::string& name) override;
    /// The plate's text for a name (characters, not bytes, are counted).
    static std::string plateText(const std::string& name);
};

} // namespace tribolan
