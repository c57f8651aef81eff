#pragma once
// ScorePoints: the total of points in the score panel, in two text layers.

#include "game/LayeredText.h"

namespace tribolan {

class ScorePoints : public LayeredText {
public:
    void setScoreText(const std::string& text) { setLayers(text); }
};

} // namespace tribolan
