#pragma once
// PlayerShortName: the player's name as the category card shows it: the first word,
// and when there are more words, a blank, the first letter of the last word and ".".

#include <string>

namespace tribolan {

class PlayerShortName {
public:
    static std::string of(const std::string& fullName);
};

} // namespace tribolan
