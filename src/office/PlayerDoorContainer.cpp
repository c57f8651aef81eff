/*
 * Chains two poses so that the end of one starts the other. onLayoutBuilt must run first, since it
 * finds the parts and adds the listeners; play_ then starts the phone part, whose end event calls
 * swap, and the walk's end event is raised again on the container.
 */
#include "office/PlayerDoorContainer.h"

#include "core/Constants.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared =
    LayoutRequirements::declare("playerDoorF_516", {"atendendo_desligando", "playerDoor"});
} // namespace

void PlayerDoorContainer::onLayoutBuilt() {
    (void)kDeclared;
    phone_ = child<Clip>("atendendo_desligando");
    walk_ = child<Clip>("playerDoor");
    // The walk waits, out of sight, until the phone part has been answered.
    addFrameScript(1, [this](Clip&) {
        if (!walk_) return;
        walk_->visible = false;
        walk_->stop();
    });
    if (phone_)
        parts_ += phone_->addEventListener(Constants::END_ANIMATION_ITEM_QUEUE,
                                           [this](const Event&) { swap(); });
    if (walk_)
        parts_ += walk_->addEventListener(Constants::END_ACTION_ANIMATION, [this](const Event&) {
            dispatchEvent(Constants::END_ACTION_ANIMATION);
        });
}

void PlayerDoorContainer::play_() {
    // Hiding the walk first lets the sequence be replayed after an earlier swap left it showing.
    if (walk_) walk_->visible = false;
    if (!phone_) return;
    phone_->visible = true;
    phone_->alpha = 1;
    phone_->play();
}

void PlayerDoorContainer::swap() {
    if (walk_) {
        walk_->visible = true;
        walk_->alpha = 1;
        walk_->play();
    }
    if (phone_) phone_->visible = false;
}

} // namespace tribolan
