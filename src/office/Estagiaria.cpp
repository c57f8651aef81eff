/*
 * Runs the intern's cycle of draw, pause and play. randomize_animation shows a clip and schedules
 * its start; the clip's end event leads to endOfAnimation, which draws again or, once
 * canRunAnimation is cleared, announces that she is done. The pause callback and the end handler
 * read n only when they run, so it must not change between a draw and its end. The layout must be
 * built and the clock attached before the first draw.
 */
#include "office/Estagiaria.h"

#include "core/Constants.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Random.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("estagiaria_446", {"teclando", "atendendo"});
} // namespace

void Estagiaria::onLayoutBuilt() {
    (void)kDeclared;
    // Set up as soon as she is built, so the level's first reset finds her ready.
    for (const char* name : {"teclando", "atendendo"}) {
        auto animation = child<Clip>(name);
        // A piece that is not found is skipped, so animations_ may hold fewer than two; with none,
        // drawing and the end handler return early.
        if (!animation) continue;
        animation->visible = false;
        animation->stop();
        ends_ += animation->addEventListener(Constants::END_ANIMATION_ITEM_QUEUE,
                                             [this](const Event&) { endOfAnimation(); });
        animations_.push_back(std::move(animation));
    }
    canRunAnimation = true;
}

void Estagiaria::attachTime(Scheduler& scheduler, Random& random) {
    scheduler_ = &scheduler;
    random_ = &random;
}

void Estagiaria::randomize_animation() {
    if (!canRunAnimation || animations_.empty()) return;
    if (!scheduler_ || !random_) {
        TraceLog::write("Estagiaria: no clock attached; she stays still");
        return;
    }
    // A draw of 0.4 truncates to 0 and one of 0.7 to 1; the upper limit keeps n in range when only
    // one animation was found.
    n = std::min(static_cast<int>(random_->next() * 2), static_cast<int>(animations_.size()) - 1);
    animations_[n]->visible = true;
    animations_[n]->alpha = 1;
    // A draw of 0.25 gives 0.25 * 1000 + 2500 = 2750 ms.
    const int pauseMs = static_cast<int>(random_->next() * kPauseSpanMs + kPauseMinMs);
    pause_ = scheduler_->delay(pauseMs, [this] { animations_[n]->gotoAndPlay(1); });
}

void Estagiaria::endOfAnimation() {
    if (animations_.empty()) return;
    // The rewind comes before the flag is tested, so the clip rests on frame 1 both when it is
    // hidden for a new draw and when it stays as the final pose.
    animations_[n]->gotoAndStop(1);
    if (canRunAnimation) {
        animations_[n]->visible = false;
        randomize_animation();
        return;
    }
    dispatchEvent(Constants::END_ACTION_ANIMATION);
}

void Estagiaria::invisibleAll() {
    for (auto& animation : animations_)
        animation->visible = false;
}

// Leaves visibility and canRunAnimation as they are; a caller that wants the clips out of sight
// also needs invisibleAll.
void Estagiaria::stopAll() {
    pause_.reset();
    for (auto& animation : animations_)
        animation->gotoAndStop(1);
}

} // namespace tribolan
