#pragma once
// RankingUpdater: while an office level is on screen, polls the server every 30 s for
// the player's ranking position and tells its listeners when the position changes.
// A university player's loop asks for the position; any other player's loop only
// sends the request (the server keeps no ranking for them). At most one loop ever
// runs: a start while a stopped loop's next poll is still waiting continues that poll
// rather than adding a second one, so a level change keeps one request per 30 s.

#include "platform/events/CallbackList.h"

#include <cstdint>
#include <functional>

namespace tribolan {

/// A registered ranking listener; it unregisters itself when reset or destroyed.
using RankingSubscription = CallbackSubscription;

class RankingUpdater {
public:
    static constexpr int64_t kPeriodMs = 30000;

    static void startRankingUpdater();
    static void stopRankingUpdater();
    [[nodiscard]] static RankingSubscription addRankingListener(std::function<void(int)> listener);
    static void removeRankingListener(uint64_t id);

    static bool rankingUpdateLoopRunning();
    static int lastRankingPosition();
    static void resetRankingForTests();

private:
    static void rankingUpdateLoop();
    static void rankingUpdateLoopSocial();
    static void poll();
    static void scheduleNext();
};

} // namespace tribolan
