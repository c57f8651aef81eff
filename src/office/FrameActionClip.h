#pragma once
// FrameActionClip: an office clip that only holds and announces. Its ClipScript says,
// frame by frame, which events it announces (on itself, not to its parents), which of
// its children it hides and where it holds. The drawing and the motion come from the
// layout; the clip is made long enough to reach its last scripted frame.
//
// Raises: the events of its script (END_ACTION_ANIMATION, HIDE_PHONE, OPEN_DOOR_ANIM...).

#include "office/ClipScript.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class FrameActionClip : public Clip, public LayoutAware {
public:
    explicit FrameActionClip(const ClipScript& script);
    void onLayoutBuilt() override;
    const ClipScript& script() const { return script_; }

private:
    const ClipScript& script_;
};

} // namespace tribolan
