/*
 * Turns a ClipScript into frame scripts on the clip. The script is kept by reference and each
 * callback refers to an action inside it, so the script must outlive the clip and its action list
 * must not change.
 */
#include "office/FrameActionClip.h"

#include <algorithm>

namespace tribolan {

FrameActionClip::FrameActionClip(const ClipScript& script) : script_(script) {}

void FrameActionClip::onLayoutBuilt() {
    setTotalFrames(std::max(totalFrames(), script_.lastFrame()));
    for (const FrameAction& action : script_.actions) {
        addFrameScript(action.frame, [&action](Clip& clip) {
            // The hold comes before the announcements, so a listener that plays the clip again is
            // not stopped by this same action.
            if (action.hold) clip.stop();
            for (const std::string& name : action.hide)
                if (auto child = clip.getChildByName(name)) child->visible = false;
            for (const std::string& event : action.announce)
                clip.dispatchEvent(event);
        });
    }
}

} // namespace tribolan
