/*
 * Shows one leave pop-up at a time, with popup_ as the state: null means the next back key builds
 * it, set means the key only raises it. Both buttons go through close, which undoes what onBackKey
 * set up.
 */
#include "core/LeavePopup.h"

#include "core/DialogKeys.h"
#include "core/Popups.h"
#include "platform/layout/LayoutLibrary.h"

namespace tribolan {

LeavePopup::LeavePopup(LayoutLibrary& layouts, Container& host, Scheduler* scheduler,
                       std::function<void()> quit)
    : layouts_(layouts), host_(host), scheduler_(scheduler), quit_(std::move(quit)) {}

LeavePopup::~LeavePopup() = default;

bool LeavePopup::onBackKey() {
    // Adding the veil before the card keeps the card above it.
    if (popup_) {
        host_.addChild(dimmer_); // to the top again
        host_.addChild(popup_);
        return false;
    }
    popup_ = std::dynamic_pointer_cast<Container>(layouts_.create("PopUpClose"));
    // Without the layout popup_ stays null, so the next press tries again.
    if (!popup_) return false;
    // Must come before the entrance, which takes the card's current position as its rest.
    Popups::centreOnStage(*popup_);
    dimmer_ = Popups::makeDimmer();
    host_.addChild(dimmer_);
    host_.addChild(popup_);
    entrance_.play(scheduler_, popup_, dimmer_);
    auto reject = Popups::button(*popup_, "btReject", "NÃO");
    auto accept = Popups::button(*popup_, "btAccept", "SIM");
    if (reject)
        buttons_ += reject->addEventListener(events::CLICK, [this](const Event&) { close(); });
    if (accept)
        buttons_ += accept->addEventListener(events::CLICK, [this](const Event&) {
            close();
            if (quit_) quit_();
        });
    // Staying is what Enter does until the player moves the focus to "SIM".
    keys_ = std::make_unique<DialogKeys>(host_.stage(), std::vector<DisplayObjectPtr>{reject, accept},
                                         0);
    return true;
}

void LeavePopup::close() {
    // An entrance still running needs no stop: it holds card and veil weakly.
    buttons_.clear();
    keys_.reset();
    if (popup_) popup_->removeFromParent();
    if (dimmer_) dimmer_->removeFromParent();
    popup_.reset();
    dimmer_.reset();
}

} // namespace tribolan
