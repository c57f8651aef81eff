#pragma once
// PlayerDoorContainer: the door sequence of level 2 (`playerD`, symbols
// playerDoorF_516 and playerDoorM_516). It holds two poses: `atendendo_desligando`, the
// intern answering and hanging up the phone, and `playerDoor`, the walk to the boss's
// door. play_() plays the phone part; when it announces END_ANIMATION_ITEM_QUEUE the
// container swaps to the walk; the walk's END_ACTION_ANIMATION is announced again by
// the container, once per walk.
//
// Raises: END_ACTION_ANIMATION.

#include "platform/display/Clip.h"
#include "platform/events/ListenerHandle.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class PlayerDoorContainer : public Clip, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// Shows the phone part and plays it; the walk follows by itself.
    void play_();

private:
    void swap();

    std::shared_ptr<Clip> phone_, walk_;
    Subscriptions parts_;
};

} // namespace tribolan
