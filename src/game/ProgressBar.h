#pragma once
// ProgressBar: the way to the next level: the caps `bar.esq` and `bar.dir` and the middle
// `bar.meio` between them, 79 units long in all; the middle grows with the points.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class ProgressBar : public Clip, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// The middle grows with current / total between the two caps.
    void refreshProgressBar(double current, double total);
    float middleWidth() const;

private:
    DisplayObjectPtr esq_, meio_, dir_;
    float meioNaturalWidth_ = 1;
};

} // namespace tribolan
