#pragma once
// ClipScript: what an office clip does on its frames, as data. Each frame may announce
// events (sent on the clip itself, in the order listed), hide some of the clip's
// children, and hold (stop on that frame). The office's clips that only hold and
// announce are FrameActionClips driven by one of these; the table of them, by class
// name, is OfficeClipScripts.

#include <string>
#include <vector>

namespace tribolan {

struct FrameAction {
    int frame = 1; ///< 1-based
    std::vector<std::string> announce;
    bool hold = false;
    std::vector<std::string> hide; ///< children hidden on this frame
};

struct ClipScript {
    std::vector<FrameAction> actions;
    /// The last frame an action names (the clip has at least this many frames).
    int lastFrame() const {
        int last = 1;
        for (const FrameAction& action : actions)
            last = action.frame > last ? action.frame : last;
        return last;
    }
    /// The frame carrying this announcement (0 when none).
    int frameOf(const std::string& event) const {
        for (const FrameAction& action : actions)
            for (const std::string& name : action.announce)
                if (name == event) return action.frame;
        return 0;
    }
};

} // namespace tribolan
