#include "game/PlayerController.h"

#include "core/Constants.h"
#include "core/Singleton.h"

#include <array>

namespace tribolan {
namespace {
// Every pose part a character clip may hold; stopAll hides them all.
constexpr std::array<const char*, 7> kPoses = {
    "playerD", "playerE", "playerP", "playerMan", "playerManager", "desligando", "playerDoor"};
} // namespace

PlayerController::PlayerController(Scheduler& scheduler, LevelScreen& screen,
                                   std::shared_ptr<Clip> player, bool isLastLvl)
    : scheduler_(scheduler), screen_(screen), player_(std::move(player)), isLastLvl_(isLastLvl) {
    reset();
}

PlayerController::~PlayerController() = default;

std::string PlayerController::poseOf(int channel) const {
    const int level = Singleton::getInstance().currLvl;
    switch (channel) {
    case DOOR_ANIM:
        return isLastLvl_ ? "" : "playerD";
    case EMAIL_ANIM:
        return "playerE";
    case PHONE_ANIM:
        return "playerP";
    case MANAGER_ANIM:
        return isLastLvl_ ? "playerP" : (level == 2 ? "playerManager" : "playerMan");
    default:
        return "";
    }
}

void PlayerController::startAnim(int channel) {
    stopAll();
    const std::string pose = poseOf(channel);
    if (pose.empty()) return; // no sequence: no SHOW_QUESTION either
    showPose(pose);
    if (channel == EMAIL_ANIM) showEmailMarker();
    pending_ = scheduler_.delay(kPoseMs, [this] { dispatchEvent(Constants::SHOW_QUESTION); });
}

void PlayerController::showPose(const std::string& pose) {
    if (!player_) return;
    auto part = player_->getChildByName(pose);
    if (!part) return;
    part->visible = true;
    part->alpha = 1;
    if (auto clip = std::dynamic_pointer_cast<Clip>(part)) clip->play();
}

void PlayerController::showEmailMarker() {
    auto call = screen_.getChildByName("emailCall");
    auto holder = std::dynamic_pointer_cast<Container>(call);
    if (!holder) return;
    if (auto trig = holder->child<Clip>("trig")) trig->gotoAndStop(2);
    call->alpha = 1;
}

void PlayerController::stopAll() {
    if (!player_) return;
    for (const char* name : kPoses) {
        auto part = player_->getChildByName(name);
        if (!part) continue;
        if (auto clip = std::dynamic_pointer_cast<Clip>(part)) clip->gotoAndStop(1);
        part->alpha = 0;
    }
}

void PlayerController::reset() {
    pending_.reset();
    stopAll();
    if (player_) screen_.reset(*player_);
    // The idle pose, unless the level screen's reset has shown one already.
    if (!player_) return;
    for (const char* name : kPoses) {
        auto part = player_->getChildByName(name);
        if (part && part->alpha > 0) return;
    }
    showPose(isLastLvl_ ? "playerP" : "playerD");
    if (auto idle = player_->child<Clip>(isLastLvl_ ? "playerP" : "playerD")) idle->gotoAndStop(1);
}

} // namespace tribolan
