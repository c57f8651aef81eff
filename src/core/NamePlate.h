#pragma once
// NamePlate: a level screen's plate with the player's name (`playerName`).

#include <string>

namespace tribolan {

class NamePlate {
public:
    virtual ~NamePlate() = default;
    virtual void setPlayerName(const std::string& name) = 0;
};

} // namespace tribolan
