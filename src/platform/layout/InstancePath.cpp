/*
 * Walks a display tree name by name, each search starting at the object the last one found. find
 * returns the final object, while resolvedDepth counts the steps that worked; both must search
 * alike, or a reported gap would not match a failed lookup.
 */
#include "platform/layout/InstancePath.h"

#include "platform/display/Container.h"

namespace tribolan {

std::vector<std::string> InstancePath::split(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) names.push_back(path.substr(start, end - start));
        // After the last name this passes path.size() and ends the loop: for "ab", start goes from
        // 0 to 3.
        start = end + 1;
    }
    return names;
}

size_t InstancePath::resolvedDepth(const DisplayObjectPtr& root,
                                   const std::vector<std::string>& names) {
    DisplayObjectPtr current = root;
    for (size_t i = 0; i < names.size(); ++i) {
        auto* container = dynamic_cast<Container*>(current.get());
        DisplayObjectPtr next = container ? container->findDescendant(names[i]) : nullptr;
        // names[i] is therefore the first name that was not found.
        if (!next) return i;
        current = std::move(next);
    }
    return names.size();
}

DisplayObjectPtr InstancePath::find(const DisplayObjectPtr& root, const std::string& path) {
    DisplayObjectPtr current = root;
    for (const auto& name : split(path)) {
        auto* container = dynamic_cast<Container*>(current.get());
        current = container ? container->findDescendant(name) : nullptr;
        if (!current) return nullptr;
    }
    return current;
}

} // namespace tribolan
