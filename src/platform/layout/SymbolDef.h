#pragma once
// SymbolDef: one symbol of the layout library as read from its file: what kind of
// object it is, its timeline (frames, labels, tracks of its children) and its
// instances, back to front.

#include "platform/display/Keyframe.h"
#include "platform/layout/InstanceDef.h"

#include <string>
#include <utility>
#include <vector>

namespace tribolan {

enum class SymbolKind { Container, Clip, Button };

struct SymbolDef {
    std::string className;
    std::string file; ///< the file it came from, for messages
    SymbolKind kind = SymbolKind::Container;
    int frames = 1;
    bool stop = false;
    std::vector<std::pair<std::string, int>> labels;
    std::vector<InstanceDef> children;
    std::vector<std::pair<std::string, std::vector<Keyframe>>> tracks;
};

} // namespace tribolan
