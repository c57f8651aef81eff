/*
 * Shows a total and its latest change in two separate fields looked up at layout time. Either may
 * be missing: its text is then skipped and its getter returns "", while setScore() still plays the
 * pulse.
 */
#include "game/ScorePanel.h"

#include "game/ScoreRules.h"
#include "platform/layout/InstancePath.h"

namespace tribolan {

void ScorePanel::onLayoutBuilt() {
    points_ = std::dynamic_pointer_cast<ScorePoints>(findDescendant("scorePoints"));
    increase_ = std::dynamic_pointer_cast<TextField>(
        InstancePath::find(shared_from_this(), "incr/textIncrease"));
    // A shorter timeline is stretched so that the script on frame 30 has a frame to run on; a
    // longer one keeps its length but still returns at 30.
    if (totalFrames() < kPulseFrames) setTotalFrames(kPulseFrames);
    addFrameScript(1, [](Clip& clip) { clip.stop(); });
    addFrameScript(kPulseFrames, [](Clip& clip) { clip.gotoAndStop(1); });
    gotoAndStop(1);
}

void ScorePanel::setScore(int points) {
    gotoAndPlay(2);
    if (points_) points_->setScoreText(std::to_string(points));
}

void ScorePanel::scoreAnimationControl(int points) {
    if (points == 0) return;
    showChangeScore(ScoreRules::changeText(points), ScoreRules::changeColour(points));
}

void ScorePanel::showChangeScore(const std::string& text, uint32_t colour) {
    if (!increase_) return;
    // Edits a copy of the current style, so only the colour changes.
    TextStyle style = increase_->style();
    style.color = colour;
    increase_->setStyle(style);
    increase_->setText(text);
}

std::string ScorePanel::scoreText() const {
    return points_ ? points_->text() : "";
}

std::string ScorePanel::changeText() const {
    return increase_ ? increase_->text() : "";
}

} // namespace tribolan
