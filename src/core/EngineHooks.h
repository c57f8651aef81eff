#pragma once
// EngineHooks: the local queries the shell runs, installed by the data layer at
// start-up so the shell does not depend on it. Each calls back when its statement
// has completed (and not at all when it failed).

#include "platform/db/DbRow.h"

#include <functional>

namespace tribolan {

struct EngineHooks {
    using ResultCallback = std::function<void(const DbResult&)>;
    /// Stores level and points (clearing the level points when asked) and makes the
    /// level the session's current level.
    std::function<void(int playerId, int level, int points, bool clearLevelPoints, ResultCallback)>
        storeLevel;
    /// Reads the player's last-active time (LAST_ACTIVE).
    std::function<void(int playerId, ResultCallback)> readLastActive;
    /// The day reset: last-active time now, today's count 0.
    std::function<void(int playerId, ResultCallback)> dayReset;
    /// Reads the player row.
    std::function<void(int playerId, ResultCallback)> readPlayer;
};

} // namespace tribolan
