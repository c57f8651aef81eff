/*
 * Gathers loading errors, then builds each symbol in the library and walks the required paths
 * through the result, and last looks for required symbols the library lacks. All problems pass
 * through one filter that drops repeated lines and keeps the order of first appearance.
 */
#include "platform/layout/LayoutChecker.h"

#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutLibrary.h"

#include <set>

namespace tribolan {
namespace {

std::string joined(const std::vector<std::string>& names, size_t count) {
    std::string path;
    for (size_t i = 0; i < count && i < names.size(); ++i)
        path += (i ? "/" : "") + names[i];
    return path;
}

} // namespace

std::vector<std::string> LayoutChecker::check(const LayoutRequirements::Map& requirements) const {
    std::vector<std::string> problems;
    std::set<std::string> seen; // a nested symbol's problem shows up in every symbol using it
    auto add = [&](std::string problem) {
        if (seen.insert(problem).second) problems.push_back(std::move(problem));
    };
    for (const auto& error : library_.errors())
        add(error.toString());

    for (const auto& className : library_.classNames()) {
        std::vector<LayoutError> errors;
        // The false leaves hooks out.
        auto built = library_.create(className, errors, false);
        for (const auto& error : errors)
            add(error.toString());
        if (!built) add(className + ": cannot be built");
        auto wanted = requirements.find(className);
        // A symbol that was not built has its one line already; its paths are not listed as well.
        if (!built || wanted == requirements.end()) continue;
        for (const auto& path : wanted->second) {
            std::vector<std::string> names = InstancePath::split(path);
            size_t depth = InstancePath::resolvedDepth(built, names);
            if (depth == names.size()) continue;
            // `depth` is also the index of the first missing name. For "a/b/c" with no b, depth is
            // 1 and the line ends "(no 'b' inside 'a')".
            std::string problem = className + ": missing '" + path + "' (no '" + names[depth] + "'";
            problem += depth == 0 ? " in the symbol)" : " inside '" + joined(names, depth) + "')";
            add(std::move(problem));
        }
    }
    // The loop above visits symbols the library has, so absent ones need this second pass.
    for (const auto& [className, paths] : requirements) {
        if (!library_.has(className)) {
            add(className + ": no layout symbol, but the code reaches " +
                std::to_string(paths.size()) + " instance path(s) in it");
        }
    }
    return problems;
}

} // namespace tribolan
