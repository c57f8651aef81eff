#pragma once
// InstancePath: finds an object by a path of instance names joined by "/"
// ("pormelLogo/updatePopup/msg"): each name is searched among the descendants of the
// object the previous name found (depth first, the first match), so a path need not
// spell out the groups in between.

#include "platform/display/DisplayObject.h"

#include <string>
#include <vector>

namespace tribolan {

class InstancePath {
public:
    /// The object at the path below `root`, or nullptr. An empty path is `root` itself.
    static DisplayObjectPtr find(const DisplayObjectPtr& root, const std::string& path);
    /// How many leading names of the path resolve (path.size() when all of them do).
    static size_t resolvedDepth(const DisplayObjectPtr& root,
                                const std::vector<std::string>& names);
    /// The names of a path ("a//b/" gives a, b).
    static std::vector<std::string> split(const std::string& path);
};

} // namespace tribolan
