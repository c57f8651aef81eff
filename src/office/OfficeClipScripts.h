#pragma once
// OfficeClipScripts: the frame actions of every office clip that holds and announces
// (the intern's poses on the three levels, the second intern's two animations, the
// four walking colleagues of level 3, the level-3 door), by class name. The layouts
// draw a pose once per sex; `scriptOfSymbol` maps each drawn symbol to the class whose
// script it follows.

#include "office/ClipScript.h"

#include <map>
#include <string>

namespace tribolan {

class OfficeClipScripts {
public:
    /// Every script, by class name.
    static const std::map<std::string, ClipScript>& byClass();
    /// Layout symbols that follow another class's script (the other sex's drawing).
    static const std::map<std::string, std::string>& symbolAliases();
    /// The script a layout symbol follows (nullptr when it has none).
    static const ClipScript* scriptOfSymbol(const std::string& symbol);
};

} // namespace tribolan
