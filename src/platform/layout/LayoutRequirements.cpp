/*
 * Keeps one process-wide table from class name to instance paths; declare() fills it and all()
 * returns it by reference, so later declarations show through.
 */
#include "platform/layout/LayoutRequirements.h"

#include <algorithm>

namespace tribolan {
namespace {

// Function-local: declarations come from static initialisers of other files.
LayoutRequirements::Map& declarations() {
    static LayoutRequirements::Map map;
    return map;
}

} // namespace

bool LayoutRequirements::declare(const std::string& className,
                                 const std::vector<std::string>& paths) {
    // The lookup creates the entry, so a symbol declared with no paths still appears in all().
    auto& known = declarations()[className];
    for (const auto& path : paths) {
        if (std::find(known.begin(), known.end(), path) == known.end()) known.push_back(path);
    }
    return true;
}

const LayoutRequirements::Map& LayoutRequirements::all() {
    return declarations();
}

void LayoutRequirements::clear() {
    declarations().clear();
}

} // namespace tribolan
