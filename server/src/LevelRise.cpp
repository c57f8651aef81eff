/*
 * Climbs one level at a time until the asked level, the top level or a threshold not met.
 */
#include "LevelRise.h"

#include <algorithm>
#include <string>

namespace tribolan::server {

LevelRiseResult LevelRise::apply(long long current, long long asked, long long playerPoints,
                                 const GameSettings& settings) {
    LevelRiseResult result{std::max(1LL, current), 0};
    const long long target = std::min(asked, kTopLevel);
    while (result.level < target) {
        const std::string next = std::to_string(result.level + 1);
        // The bonus may be negative: by default 2050 points reach level 2, then 2050 - 100 = 1950
        // misses the 2000 for level 3.
        if (playerPoints + result.bonus < settings.get("MIN_LEVEL" + next + "_VAL")) break;
        result.bonus += settings.get("LEVEL" + next + "_VAL");
        ++result.level;
    }
    return result;
}

} // namespace tribolan::server
