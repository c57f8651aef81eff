#pragma once
// LayoutRequirements: which instance paths the code reaches for in which symbol, so
// that the layout checker can tell when a layout lacks one. Each controller declares
// its own, usually from a static initialiser in its .cpp:
//
//     static const bool declared = LayoutRequirements::declare(
//         "SplashScreen", {"pormelLogo", "pormelLogo/updatePopup/msg"});
//
// A path is instance names joined by "/", each searched among the descendants of the
// previous one (see InstancePath). Declaring the same symbol again adds to its paths.

#include <map>
#include <string>
#include <vector>

namespace tribolan {

class LayoutRequirements {
public:
    using Map = std::map<std::string, std::vector<std::string>>;

    /// Adds paths the code reaches in a symbol (duplicates are kept once); returns true.
    static bool declare(const std::string& className, const std::vector<std::string>& paths);
    /// Every declaration so far, by class name, paths in declaration order.
    static const Map& all();
    /// Forgets every declaration (tests).
    static void clear();
};

} // namespace tribolan
