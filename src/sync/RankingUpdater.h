#pragma once
// RankingUpdater: while an office level is on screen, polls the server every 30 s for
// the player's ranking position and tells its listeners when the position changes.
// A university player's loop asks for the position; any other player's loop only
// sends the request (the server keeps no ranking for them). At most one loop ever
// runs: a start while a stopped loop's next poll is still waiting continues that poll
// rather than adding a second one, so a level change keeps one request per 30 s.

#include <cstdint>
#include <functional>

namespace tribolan {

class RankingSubscription {
public:
    RankingSubscription() = default;
    explicit RankingSubscription(uint64_t id) : id_(id) {}
    ~RankingSubscription() { reset(); }
    RankingSubscription(RankingSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    RankingSubscription& operator=(RankingSubscription&& o) noexcept;
    RankingSubscription(const RankingSubscription&) = delete;
    RankingSubscription& operator=(const RankingSubscription&) = delete;
    void reset();

private:
    uint64_t id_ = 0;
};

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
    static void tellListeners(int position);
};

} // namespace tribolan
