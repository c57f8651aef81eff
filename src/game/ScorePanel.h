#pragma once
// ScorePanel: the total of points (`scorePoints`) and the latest change
// (`incr.textIncrease`, green for a gain, red-orange for a loss). Its timeline is a
// 30-frame pulse that plays each time the total changes.

#include "game/ScorePoints.h"

namespace tribolan {

class ScorePanel : public Clip, public LayoutAware {
public:
    static constexpr int kPulseFrames = 30;
    void onLayoutBuilt() override;
    /// The new total: the pulse plays and both layers get the number.
    void setScore(int points);
    /// The latest change ("+100" green, "-70" red-orange); nothing for 0.
    void scoreAnimationControl(int points);
    void showChangeScore(const std::string& text, uint32_t colour);
    std::string scoreText() const;
    std::string changeText() const;

private:
    std::shared_ptr<ScorePoints> points_;
    TextFieldPtr increase_;
};

} // namespace tribolan
