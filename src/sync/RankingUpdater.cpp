/*
 * Keeps a chain of ranking polls going, all of it working on one static state shared by the static
 * methods. A start reads the local player's row, notes from it which kind of loop to run and makes
 * the first poll. A poll sends its request and queues the next poll; a reply with a new position
 * is stored and passed to the listeners. A stop just clears the running flag, and the poll still
 * queued then ends the chain when it finds the flag cleared.
 */
#include "sync/RankingUpdater.h"

#include "core/Singleton.h"
#include "platform/log/CallLogged.h"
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
    // Kept through a stop and a new start, so a restarted loop stays silent until the position
    // differs from the last one reported.
    int lastPosition = -1;
    CallbackList<int> listeners{"Exception at ranking listener:"};
    ScheduleHandle nextPoll;
};

RankingState& state() {
    static RankingState s;
    return s;
}

} // namespace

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
    auto start = [](const DbResult& r) {
        auto& s = state();
        // running is set here and not before the fetch, so a second start can have passed the
        // first check already.
        if (s.running) return;
        s.running = true;
        // Without a row the player counts as not of a university. A poll that is still waiting
        // reads this value when it fires, so it follows the newest start.
        s.university = r && !r->empty() && r->front().getInt("SOCIAL_NET_TYPE") == 2;
        // A poll of a loop stopped a moment ago is still waiting: this start continues
        // it, so there is never a second request per period.
        if (s.nextPoll.pending()) return;
        poll();
    };
    callLogged([&] { LocalQueries::fetchPlayerInfo2(Singleton::getInstance().playerId, start); },
               "Ranking updater failed to start");
}

void RankingUpdater::stopRankingUpdater() {
    state().running = false;
}

RankingSubscription RankingUpdater::addRankingListener(std::function<void(int)> listener) {
    return state().listeners.add(std::move(listener));
}

void RankingUpdater::removeRankingListener(uint64_t id) {
    state().listeners.remove(id);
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
            // Stored before the listeners run, so one that calls lastRankingPosition() gets the
            // new value. Replies of 12, 12 and 9 call them with 12 and 9.
            state().lastPosition = position;
            state().listeners.call(position);
        });
    // Queued without waiting for the reply, so a request that fails does not end the loop.
    scheduleNext();
}

void RankingUpdater::rankingUpdateLoopSocial() {
    if (!state().running) return;
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("RankingPosition2"), {}));
    scheduleNext();
}

} // namespace tribolan
