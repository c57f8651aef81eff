#pragma once
// LevelRise: which office level an upload may bring a match to, and the rise bonus it earns.
//
// A level never goes down within a match. The next level is reached only when the player's
// points (the match's points without the new-game bonus, rise bonuses of this upload
// included) are at least its threshold MIN_LEVELn_VAL, exactly when the game offers it; each
// level reached adds its LEVELn_VAL once. Since the level never falls, no rise is paid twice
// in a match. Levels above 4 are not risen to.

#include "GameSettings.h"

namespace tribolan::server {

struct LevelRiseResult {
    long long level = 1;
    long long bonus = 0; // sum of the LEVELn_VAL of the levels reached
};

class LevelRise {
public:
    static constexpr long long kTopLevel = 4;

    /// current: the match's level; asked: the uploaded level; playerPoints: the match's points
    /// without the new-game bonus, after this upload's answers.
    static LevelRiseResult apply(long long current, long long asked, long long playerPoints,
                                 const GameSettings& settings);
};

} // namespace tribolan::server
