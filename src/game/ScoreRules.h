#pragma once
// ScoreRules: the pure rules of points and levels: the text and colour of a change of
// points, whether the player may take the next level, the width of the progress bar's
// middle and the line of cases won and lost.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tribolan {

class ScoreRules {
public:
    /// Colour of a gain and of a loss in the score panel (0xRRGGBB).
    static constexpr uint32_t kGainColour = 0x00FF00;
    static constexpr uint32_t kLossColour = 0xFF3300;
    /// The whole progress bar is this long: caps and middle together.
    static constexpr float kBarLength = 79;
    /// Tap units a finger may move between press and release and still answer.
    static constexpr float kAnswerSlop = 18;

    /// "+100" for a gain, "-70" for a loss, "" for no change.
    static std::string changeText(int points) {
        if (points > 0) return "+" + std::to_string(points);
        if (points < 0) return std::to_string(points);
        return "";
    }
    static uint32_t changeColour(int points) { return points < 0 ? kLossColour : kGainColour; }

    /// The threshold of the level (1 to 3) from the table of thresholds; 0 for no entry.
    static double threshold(const std::vector<double>& minLvlCosts, int level) {
        const int i = (level < 1 ? 1 : level) - 1;
        return i < static_cast<int>(minLvlCosts.size()) ? minLvlCosts[i] : 0;
    }
    /// The next level is offered at the threshold, never on the last level.
    static bool canLvlUp(int points, const std::vector<double>& minLvlCosts, int level,
                         bool isLastLvl) {
        return !isLastLvl && points >= threshold(minLvlCosts, level);
    }

    /// Width of the bar's middle for current / total points within `room` units:
    /// 1 % of the room at or below nothing, the whole room above the total (or when the
    /// fraction is not a number).
    static float middleWidth(double current, double total, float room) {
        const double fraction = current / total;
        if (std::isnan(fraction)) return room;
        if (fraction <= 0) return 0.01f * room;
        if (fraction <= 1) return static_cast<float>(fraction * room);
        return room;
    }

    /// ": 1 vencido / 0 perdido " — singular for counts of 0 and 1, and a final space.
    static std::string casesLine(int won, int lost) {
        return ": " + std::to_string(won) + (won <= 1 ? " vencido" : " vencidos") + " / " +
               std::to_string(lost) + (lost <= 1 ? " perdido " : " perdidos ");
    }

    /// A press and a release less than kAnswerSlop apart on both axes make an answer.
    static bool isAnswerTap(float pressX, float pressY, float releaseX, float releaseY) {
        return std::fabs(releaseX - pressX) < kAnswerSlop &&
               std::fabs(releaseY - pressY) < kAnswerSlop;
    }

    /// A feedback text worth offering: not empty and not the text "null".
    static bool hasFeedback(const std::string& text) { return !text.empty() && text != "null"; }
};

} // namespace tribolan
