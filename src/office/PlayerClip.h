#pragma once
// PlayerClip: the intern of one level (`playerM`, `playerF`), a container of pose
// clips, one per sequence. stopAll puts every pose back to its first frame and hides
// it, the way that level's set of poses needs: on level 2 the door container's phone
// part stays shown (it is the idle picture inside the container) and the manager pose
// is left to the level screen's reset. The second intern of level 2 is not touched.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

#include <string>
#include <vector>

namespace tribolan {

class PlayerClip : public Clip, public LayoutAware {
public:
    /// What stopAll does to one part (a path of names below the player clip).
    struct StopRule {
        std::string path;
        enum class Shown { Hide, Show, Keep } shown;
    };

    explicit PlayerClip(int level);
    void onLayoutBuilt() override;
    int level() const { return level_; }
    /// Every pose to frame 1, held, and hidden (or shown) as the level's rules say.
    void stopAll();
    /// The stopAll rules of a level (1 to 3).
    static const std::vector<StopRule>& stopRules(int level);

private:
    int level_;
};

} // namespace tribolan
