#include "sync/RankingUpdater.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Scheduler.h"
#include "sync/LocalQueries.h"
#include "sync/ServerEndpoints.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace tribolan {
namespace {

struct RankingState {
    bool running = false;
    bool university = false;
    int lastPosition = -1;
    std::map<uint64_t, std::function<void(int)>> listeners;
    uint64_t nextId = 1;
    ScheduleHandle nextPoll;
};

RankingState& state() {
    static RankingState s;
    return s;
}

} // namespace

RankingSubscription& RankingSubscription::operator=(RankingSubscription&& o) noexcept {
    if (this != &o) {
        reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void RankingSubscription::reset() {
    if (id_) RankingUpdater::removeRankingListener(id_);
    id_ = 0;
}

bool RankingUpdater::rankingUpdateLoopRunning() {
    return state().running;
}
int RankingUpdater::lastRankingPosition() {
    return state().lastPosition;
}

void RankingUpdater::resetRankingForTests() {
    state() = RankingState{};
}

void RankingUpdater::startRankingUpdater() {
    if (state().running) return;
    try {
        LocalQueries::fetchPlayerInfo2(Singleton::getInstance().playerId, [](const DbResult& r) {
            auto& s = state();
            if (s.running) return;
            s.running = true;
            s.university = r && !r->empty() && r->front().getInt("SOCIAL_NET_TYPE") == 2;
            // A poll of a loop stopped a moment ago is still waiting: this start
            // continues it, so there is never a second request per period.
            if (s.nextPoll.pending()) return;
            poll();
        });
    } catch (const std::exception& e) {
        TraceLog::write(std::string("Ranking updater failed to start: ") + e.what());
    }
}

void RankingUpdater::stopRankingUpdater() {
    state().running = false;
}

RankingSubscription RankingUpdater::addRankingListener(std::function<void(int)> listener) {
    if (!listener) return {};
    uint64_t id = state().nextId++;
    state().listeners[id] = std::move(listener);
    return RankingSubscription(id);
}

void RankingUpdater::removeRankingListener(uint64_t id) {
    state().listeners.erase(id);
}

void RankingUpdater::poll() {
    if (state().university)
        rankingUpdateLoop();
    else
        rankingUpdateLoopSocial();
}

void RankingUpdater::scheduleNext() {
    if (Scheduler* scheduler = WebServiceTransport::scheduler())
        state().nextPoll = scheduler->delay(kPeriodMs, [] { poll(); });
}

void RankingUpdater::rankingUpdateLoop() {
    if (!state().running) return;
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("RankingPosition2"),
                                       {"id", std::to_string(Singleton::getInstance().playerIdExt),
                                        "rankBy", "", "value", ""}),
        [](const nlohmann::json* reply) {
            if (!reply || !reply->is_object() || !reply->contains("POS") ||
                !(*reply)["POS"].is_number())
                return;
            int position = (*reply)["POS"].get<int>();
            if (position == state().lastPosition) return;
            state().lastPosition = position;
            tellListeners(position);
        });
    scheduleNext();
}

void RankingUpdater::rankingUpdateLoopSocial() {
    if (!state().running) return;
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("RankingPosition2"), {}));
    scheduleNext();
}

void RankingUpdater::tellListeners(int position) {
    std::vector<uint64_t> ids;
    for (const auto& [id, fn] : state().listeners)
        ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = state().listeners.find(id);
        if (it == state().listeners.end()) continue;
        auto fn = it->second;
        try {
            fn(position);
        } catch (const std::exception& e) {
            TraceLog::write(std::string("Exception at ranking listener:\n") + e.what());
        } catch (...) {
            TraceLog::write("Exception at ranking listener:\nunknown exception");
        }
    }
}

} // namespace tribolan
