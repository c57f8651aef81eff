// The ranking updater against a loopback fake of the game server, on a real local
// database holding the player row and a virtual clock moved one second at a time.

#include "sync/RankingUpdater.h"

#include "platform/time/Scheduler.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"
#include "sync/SyncTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tribolan {
namespace {

using test::FakeGameServer;
using test::ReceivedRequest;

// Runs the ranking updater's polling loop and checks when it sends requests and which positions
// its listeners hear. The fixture points the transport at a fake server that serves queued bodies,
// and `run` moves the clock, updates the scheduler and waits for the replies, noting the second at
// which each request arrived. Tests therefore compare lists of seconds and lists of positions. The
// updater is used through static calls, so its state is shared by the tests and is reset before
// and released after each one. The stored player's kind decides which loop runs.
constexpr const char* kRankingPath = "/tribolan/DataRequests/WebService.asmx/RankingPosition2";
constexpr int kUniversity = 2;
constexpr int kPlayerIdExt = 77;

class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetSyncState();
        Singleton::getInstance().clock = &t.clock();
        t.open();
        WebServiceTransport::configure(&http, &scheduler, server.baseUrl());
        server.setHandler([this](const ReceivedRequest&) { return nextReply(); });
    }
    void TearDown() override { test::releaseSyncState(); }

    /// Stores a player row of that kind and makes it the session's player.
    void addPlayer(int socialNetType) {
        t.query(Statement("INSERT INTO PLAYER (ID_EXT, SOCIAL_NET_TYPE, NAME, EMAIL, POINTS, "
                          "PLEVEL, CORR_ANSD_QUEST, INCORR_ANSD_QUEST, DAILY_QUESTIONS, SEX) "
                          "VALUES (?, ?, 'Ana', 'ana@alunos.example.edu.br', 0, 1, 0, 0, 0, 'F')",
                          {dbInt(kPlayerIdExt), dbInt(socialNetType)}));
        // The row just inserted has the highest id. This local id selects the player row, while
        // kPlayerIdExt is the one that goes out in the requests.
        const DbValue id = t.value("SELECT MAX(ID) FROM PLAYER");
        ASSERT_TRUE(std::holds_alternative<int64_t>(id));
        Singleton::getInstance().playerId = static_cast<int>(std::get<int64_t>(id));
        Singleton::getInstance().playerIdExt = kPlayerIdExt;
    }

    /// The bodies the server answers the ranking requests with, in turn; the last is repeated.
    void replies(std::vector<std::string> bodies) {
        // The lock covers the queue and its counter, which the server's handler also uses while it
        // answers requests.
        std::lock_guard lock(mutex);
        queued = std::move(bodies);
        served = 0;
    }

    FakeGameServer::Reply nextReply() {
        std::lock_guard lock(mutex);
        if (queued.empty()) return {};
        // The index stops at the last body: with {pos(4), pos(6)}, the third and every later
        // request get pos(6) again. An empty queue is dealt with above, since size() - 1 would
        // wrap around.
        const std::string body = queued[std::min(served, queued.size() - 1)];
        ++served;
        // A body that starts with "<" is sent as HTML, so a test can queue an error page among the
        // JSON replies without saying so.
        return {200, body, body.starts_with("<") ? "text/html" : "application/json"};
    }

    std::vector<ReceivedRequest> rankingRequests() const {
        std::vector<ReceivedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == kRankingPath) out.push_back(r);
        return out;
    }

    /// Moves the clock on second by second up to `seconds`, firing what is due and then the
    /// action of that second, and waiting for the replies each time. Returns the seconds at
    /// which ranking requests reached the server (second 0: what was sent before).
    std::vector<int> run(int seconds, std::map<int, std::function<void()>> actions = {}) {
        std::vector<int> times;
        // Counting starts afresh in every call. Requests recorded before the call, including those
        // of an earlier run, are therefore listed under second 0.
        size_t seen = 0;
        auto note = [&](int second) {
            EXPECT_TRUE(test::pumpUntilIdle(http));
            const size_t now = rankingRequests().size();
            for (; seen < now; ++seen)
                times.push_back(second);
        };
        // This also makes run(0) useful: it moves no time and just waits until the requests
        // already sent have been answered.
        note(0);
        for (int s = 1; s <= seconds; ++s) {
            t.clock().advance(1000);
            // What is due fires before the action of the same second. A stop at second 30 thus
            // comes after the poll of second 30, which the stop and start patterns depend on.
            scheduler.update();
            if (auto it = actions.find(s); it != actions.end()) it->second();
            note(s);
        }
        return times;
    }

    test::TestDatabase t;
    // Built from the clock inside `t`, so `t` has to be declared before it.
    Scheduler scheduler{t.clock()};
    FakeGameServer server;
    HttpClient http;

    std::mutex mutex;
    std::vector<std::string> queued;
    size_t served = 0;
};

// The doubled braces make an object with one key, so pos(3) gives {"POS":3}.
auto pos(int n) {
    return nlohmann::json{{"POS", n}}.dump();
}

// --- The university loop --------------------------------------------------------------------

TEST_F(RankingTest, AUniversityPlayerAsksForItsPositionOnceEvery30Seconds) {
    addPlayer(kUniversity);
    replies({pos(3)});
    RankingUpdater::startRankingUpdater();
    EXPECT_TRUE(RankingUpdater::rankingUpdateLoopRunning());
    // The first request goes out at the start itself and not after the first wait, so 120 seconds
    // hold five polls.
    EXPECT_EQ(run(120), (std::vector<int>{0, 30, 60, 90, 120}));

    for (const auto& request : rankingRequests()) {
        EXPECT_EQ(request.queryKeys(), (std::vector<std::string>{"id", "rankBy", "value", "t"}));
        EXPECT_EQ(request.param("id"), std::to_string(kPlayerIdExt));
        EXPECT_EQ(request.param("rankBy"), "");
        EXPECT_EQ(request.param("value"), "");
    }
}

TEST_F(RankingTest, ListenersHearOnlyChangesOfAValidPosition) {
    addPlayer(kUniversity);
    // One reply for each poll at seconds 0 to 210. The second 4 is no change, the next four are
    // not JSON, have no POS, hold it as a string or use another key, and the last 2 is again no
    // change. Only the first 4 and the first 2 are told.
    replies({pos(4), pos(4), "<html><body>Erro 500</body></html>", "{}", R"({"POS": "3"})",
             R"({"RANK": 1})", pos(2), pos(2)});
    std::vector<int> heard;
    auto subscription = RankingUpdater::addRankingListener([&](int p) { heard.push_back(p); });
    RankingUpdater::startRankingUpdater();
    ASSERT_EQ(run(210).size(), 8u);
    EXPECT_EQ(heard, (std::vector<int>{4, 2}));
    EXPECT_EQ(RankingUpdater::lastRankingPosition(), 2);
}

TEST_F(RankingTest, AKnownPositionIsNotToldAgainToANewLevelsListener) {
    addPlayer(kUniversity);
    replies({pos(4), pos(4), pos(6)});
    std::vector<int> first, second;
    auto a = RankingUpdater::addRankingListener([&](int p) { first.push_back(p); });
    RankingUpdater::startRankingUpdater();
    // Optional because the second subscription is made only inside the action at second 10, yet
    // must stay alive until the end of the run.
    std::optional<RankingSubscription> b;
    // Level 1 hears 4; at second 10 the player moves on to level 2 (listener out, loop
    // stopped, new listener in, loop started); the position is told again only when it changes.
    run(70, {{10, [&] {
                  a.reset();
                  RankingUpdater::stopRankingUpdater();
                  b = RankingUpdater::addRankingListener([&](int p) { second.push_back(p); });
                  RankingUpdater::startRankingUpdater();
              }}});
    EXPECT_EQ(first, std::vector<int>{4});
    // The poll at 30 brings 4 again and stays silent for the new listener, although it has never
    // heard that value. The poll at 60 brings 6 and is told.
    EXPECT_EQ(second, std::vector<int>{6});
}

TEST_F(RankingTest, AListenerAddedWhileThePositionIsKnownWaitsForAChange) {
    addPlayer(kUniversity);
    replies({pos(9), pos(9), pos(8)});
    RankingUpdater::startRankingUpdater();
    run(1);
    ASSERT_EQ(RankingUpdater::lastRankingPosition(), 9);
    std::vector<int> heard;
    auto subscription = RankingUpdater::addRankingListener([&](int p) { heard.push_back(p); });
    EXPECT_TRUE(heard.empty());
    // The clock goes on from second 1, so this covers the polls at 30 and 60. The first repeats 9
    // and the second brings the 8.
    run(59);
    EXPECT_EQ(heard, std::vector<int>{8});
}

TEST_F(RankingTest, AThrowingListenerIsLoggedAndTheOthersAreStillTold) {
    addPlayer(kUniversity);
    replies({pos(5)});
    std::vector<int> first, last;
    auto a = RankingUpdater::addRankingListener([&](int p) { first.push_back(p); });
    auto b = RankingUpdater::addRankingListener(
        [](int) { throw std::runtime_error("ranking box already gone"); });
    auto c = RankingUpdater::addRankingListener([&](int p) { last.push_back(p); });
    // An int is thrown here and a std::exception above, so both kinds must be caught and logged.
    // That makes the two log entries counted below.
    auto d = RankingUpdater::addRankingListener([](int) { throw 3; });
    RankingUpdater::startRankingUpdater();
    run(0);
    // One listener stands before the first thrower and one after it, and both must hear 5. A
    // failure may not end the round of calls.
    EXPECT_EQ(first, std::vector<int>{5});
    EXPECT_EQ(last, std::vector<int>{5});
    EXPECT_EQ(test::capturedCount("Exception at ranking listener:\n"), 2u);
    EXPECT_TRUE(TraceLog::capturedContains("ranking box already gone"));
}

TEST_F(RankingTest, EmptyAndRemovedListenersAreNeverCalled) {
    addPlayer(kUniversity);
    replies({pos(1), pos(2)});
    // Calling an empty std::function throws std::bad_function_call, so such a listener has to be
    // passed over.
    auto empty = RankingUpdater::addRankingListener({});
    int removedCalls = 0;
    std::vector<int> kept;
    auto removed = RankingUpdater::addRankingListener([&](int) { ++removedCalls; });
    auto stays = RankingUpdater::addRankingListener([&](int p) { kept.push_back(p); });
    RankingUpdater::startRankingUpdater();
    run(0);
    // Dropping the subscription is what removes the listener. It has heard position 1 by then and
    // must miss the 2 that arrives at second 30.
    removed.reset();
    run(30);
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(kept, (std::vector<int>{1, 2}));
}

TEST_F(RankingTest, AReplyArrivingAfterTheStopIsStillHandled) {
    addPlayer(kUniversity);
    replies({pos(12)});
    std::vector<int> heard;
    auto subscription = RankingUpdater::addRankingListener([&](int p) { heard.push_back(p); });
    RankingUpdater::startRankingUpdater();
    RankingUpdater::stopRankingUpdater(); // the level is left before the reply comes
    // Stopping ends further polls but does not cancel the request already sent, so its position
    // still reaches the listener.
    EXPECT_EQ(run(60), std::vector<int>{0});
    EXPECT_EQ(heard, std::vector<int>{12});
}

TEST_F(RankingTest, PollingGoesOnWhileOffline) {
    addPlayer(kUniversity);
    test::RefusingPort refusing;
    WebServiceTransport::configure(&http, &scheduler, refusing.baseUrl());
    RankingUpdater::startRankingUpdater();
    run(90);
    // Four errors stand for the polls at 0, 30, 60 and 90. A failed request therefore neither ends
    // the loop nor changes its pace.
    EXPECT_EQ(test::capturedCount("ioErrorHandler: "), 4u);
    EXPECT_FALSE(WebServiceTransport::connected);
}

// --- One loop at most -------------------------------------------------------------------------

struct StopStartCase {
    const char* name;
    std::vector<std::pair<int, std::string>> actions; // second, "start" or "stop"
    std::vector<int> polls;                           // seconds at which requests are sent
    friend void PrintTo(const StopStartCase& c, std::ostream* os) { *os << c.name; }
};

class StopStartTest : public RankingTest, public ::testing::WithParamInterface<StopStartCase> {};

TEST_P(StopStartTest, LeavesAtMostOneRequestPer30Seconds) {
    addPlayer(kUniversity);
    replies({pos(1)});
    std::map<int, std::function<void()>> actions;
    for (const auto& [second, what] : GetParam().actions) {
        auto step = what == "start" ? &RankingUpdater::startRankingUpdater
                                    : &RankingUpdater::stopRankingUpdater;
        // Two actions can fall on the same second, such as a stop and a start at 10. The earlier
        // one is copied and called first, as a plain assignment would drop it. For a new second
        // the copy is empty, hence the check.
        auto before = actions[second];
        actions[second] = [before, step] {
            if (before) before();
            step();
        };
    }
    RankingUpdater::startRankingUpdater();
    EXPECT_EQ(run(120, actions), GetParam().polls);
}

// A start before the waiting poll is due takes over its schedule: stop at 10 and start at 15 still
// polls at 30, not at 15 or 45. If the waiting poll has run out first, as with stop at 10 and
// start at 45, a new loop begins at once and polls at 45, 75 and 105.
INSTANTIATE_TEST_SUITE_P(
    Patterns, StopStartTest,
    ::testing::Values(
        StopStartCase{
            "StopAndStartWithin30Seconds", {{10, "stop"}, {15, "start"}}, {0, 30, 60, 90, 120}},
        StopStartCase{"StopAndStartAtOnce", {{10, "stop"}, {10, "start"}}, {0, 30, 60, 90, 120}},
        StopStartCase{"TwoLevelChanges",
                      {{10, "stop"}, {11, "start"}, {40, "stop"}, {41, "start"}},
                      {0, 30, 60, 90, 120}},
        StopStartCase{"StartWhileRunning", {{5, "start"}, {31, "start"}}, {0, 30, 60, 90, 120}},
        StopStartCase{
            "StopAndStartOnThePollsSecond", {{30, "stop"}, {30, "start"}}, {0, 30, 60, 90, 120}},
        StopStartCase{
            "StartAfterTheWaitingPollEnded", {{10, "stop"}, {45, "start"}}, {0, 45, 75, 105}},
        StopStartCase{"StopForGood", {{10, "stop"}}, {0}},
        StopStartCase{"StopJustAfterAPoll", {{30, "stop"}}, {0, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Other players ------------------------------------------------------------------------------

struct SocialCase {
    const char* name;
    std::optional<int> socialNetType; // nothing: no player row
    friend void PrintTo(const SocialCase& c, std::ostream* os) { *os << c.name; }
};

class SocialLoopTest : public RankingTest, public ::testing::WithParamInterface<SocialCase> {};

TEST_P(SocialLoopTest, SendsOnlyTheTimeEvery30SecondsAndNeverTellsListeners) {
    if (GetParam().socialNetType) {
        addPlayer(*GetParam().socialNetType);
    } else {
        // An id without a row must lead to the same loop as a social player, even though the
        // external id is set.
        Singleton::getInstance().playerId = 4040; // no such row
        Singleton::getInstance().playerIdExt = kPlayerIdExt;
    }
    replies({pos(3), pos(1)});
    int heard = 0;
    auto subscription = RankingUpdater::addRankingListener([&](int) { ++heard; });
    RankingUpdater::startRankingUpdater();
    EXPECT_TRUE(RankingUpdater::rankingUpdateLoopRunning());
    // The stop and start at second 20 show that this loop, too, keeps its schedule and does not
    // double.
    EXPECT_EQ(run(90, {{20,
                        [] {
                            RankingUpdater::stopRankingUpdater();
                            RankingUpdater::startRankingUpdater();
                        }}}),
              (std::vector<int>{0, 30, 60, 90}));
    for (const auto& request : rankingRequests())
        EXPECT_EQ(request.queryKeys(), std::vector<std::string>{"t"}) << request.target;
    EXPECT_EQ(heard, 0);
    // The replies hold valid positions, 3 and then 1, and still the known position stays at its
    // initial -1: this loop does not use what comes back.
    EXPECT_EQ(RankingUpdater::lastRankingPosition(), -1);
}

// The kinds 0, 1 and 3 surround the university's 2, so only an exact match may select the loop
// that asks for a position.
INSTANTIATE_TEST_SUITE_P(Players, SocialLoopTest,
                         ::testing::Values(SocialCase{"Facebook", 0}, SocialCase{"Google", 1},
                                           SocialCase{"AnyOtherKind", 3},
                                           SocialCase{"NoPlayerRow", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
