/*
 * Stretches the middle piece and moves the right cap so that the three pieces stay joined. A
 * refresh does nothing until the layout hook has found all three.
 */
#include "game/ProgressBar.h"

#include "game/ScoreRules.h"
#include "platform/layout/InstancePath.h"

namespace tribolan {

void ProgressBar::onLayoutBuilt() {
    auto bar = shared_from_this();
    esq_ = InstancePath::find(bar, "bar/esq");
    meio_ = InstancePath::find(bar, "bar/meio");
    dir_ = InstancePath::find(bar, "bar/dir");
    if (meio_) {
        const float w = meio_->localBounds().width;
        // Stands in for a missing width, since refreshProgressBar divides by this value.
        meioNaturalWidth_ = w > 0 ? w : 1;
    }
}

void ProgressBar::refreshProgressBar(double current, double total) {
    if (!esq_ || !meio_ || !dir_) return;
    const float room = ScoreRules::kBarLength - esq_->width() - dir_->width();
    const float width = ScoreRules::middleWidth(current, total, room);
    meio_->x = esq_->x + esq_->width();
    // Relative to the unscaled width: a target of 30 over a natural 10 gives a scale of 3.
    meio_->scaleX = width / meioNaturalWidth_;
    dir_->x = meio_->x + width;
}

float ProgressBar::middleWidth() const {
    return meio_ ? meio_->width() : 0;
}

} // namespace tribolan
