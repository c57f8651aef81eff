#pragma once
// RankingBox: the level screens' box with the player's ranking position
// (`ranking.rankingPos`). Showing a new position plays its short highlight once; the
// clip then comes back to its first frame and holds.

#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class RankingBox : public Clip, public LayoutAware {
public:
    void onLayoutBuilt() override;
    /// Writes the position and plays the highlight.
    void showPosition(int position);
    /// The position shown ("" before any).
    std::string positionText() const;
};

} // namespace tribolan
