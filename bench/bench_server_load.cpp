// A load test of the reference server: simulated players, each on its own connection, playing
// the game's exchanges for a while: login, the menu's synchronisation (match, settings,
// categories, the question set), a new game, then rounds of answered cases uploaded and
// ranking polls, each after a short pause. Started by scripts/load-test, which runs the
// server with accounts load0001... (password senha-0001...) and watches its memory.
//
//   bench_server_load --port PORT [--players 200] [--seconds 60]
//
// Prints the requests made, the errors (no reply, or a status other than 200), and the
// latency median and 99th percentile; exits 1 when any request failed.

#include "ServerDate.h"
#include "UrlEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tribolan::server;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr const char* kService = "/tribolan/DataRequests/WebService.asmx/";

// Shared by every player thread. The two counters are atomic and the two vectors are guarded by
// the mutex; main reads them without it, but only after all threads have been joined.
struct Totals {
    std::atomic<long long> requests{0};
    std::atomic<long long> errors{0};
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::vector<std::string> firstErrors;
};

// One simulated player, created and run inside its own thread, so nothing but totals_ needs
// locking.
class Player {
public:
    // The player's number also seeds its random choices, so player 7 draws the same sequence of
    // pauses and answers in each run.
    Player(int port, int number, Totals& totals)
        : client_("127.0.0.1", port), number_(number), totals_(totals), random_(number) {
        // Later requests reuse the open connection, so their latency does not include a new
        // connect.
        client_.set_keep_alive(true);
        client_.set_read_timeout(30);
        client_.set_connection_timeout(10);
    }

    // The deadline is tested only between rounds: a round begun before it is finished, so a player
    // can stop somewhat later than until.
    void play(Clock::time_point until) {
        char reg[16];
        // Four digits with leading zeros, as the accounts are named: player 7 logs in as load0007
        // with senha-0007.
        std::snprintf(reg, sizeof(reg), "load%04d", number_);
        char password[16];
        std::snprintf(password, sizeof(password), "senha-%04d", number_);
        json login = get("ValdoriaAuth", "reg_num=" + std::string(reg) + "&password=" + password);
        // A failed login or an unreadable reply is not an object and gives the ID 0; the player
        // carries on with it.
        playerId_ = std::to_string(login.is_object() ? login.value("ID", 0LL) : 0LL);
        synchronise("-2");
        // This upload has no answers; it is sent for the CURRENT_MATCH in its reply, which the
        // later uploads and synchronisations name.
        json state = upload("-1", "{questions:[]}");
        matchId_ = std::to_string(state.is_object() ? state.value("CURRENT_MATCH", -1LL) : -1LL);
        while (Clock::now() < until) {
            pause();
            answerCases();
            get("RankingPosition2", "id=" + playerId_ + "&rankBy=&value=");
            // About one round in five synchronises again.
            if (random_() % 5 == 0) synchronise(matchId_);
        }
    }

private:
    void synchronise(const std::string& match) {
        get("GetMatch", "playerId=" + playerId_ + "&matchMobile=" + match);
        get("GetMobileSettings", "");
        get("CategoriesEnabled", "");
        get("FetchQuestionRoot", "player_id=" + playerId_ + "&date=" +
                                     UrlEncoding::encodeComponent(lastPlay_.toRequestForm()));
        // The next synchronisation asks with the time of this one; the first sends the date of a
        // default ServerDate.
        lastPlay_ = ServerDate::now();
    }

    // Uploads one to three cases with random answers. Root numbers go on from call to call, so a
    // player never repeats one: if the first call sends roots 1 and 2, the next starts at 3.
    void answerCases() {
        std::string questions = "{questions:[";
        const int count = 1 + static_cast<int>(random_() % 3);
        for (int k = 0; k < count; ++k) {
            if (k > 0) questions += ",";
            questions += "{idRoot:" + std::to_string(nextRoot_++) +
                         ",correct:" + (random_() % 2 ? "true" : "false") +
                         ",like:0,level:1,steps:[]}";
        }
        upload(matchId_, questions + "]}");
    }

    // Between 200 and 999 ms.
    void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(200 + random_() % 800)); }

    // The query must come already encoded. The growing t makes each of a player's URLs different;
    // after the login (t=1) and GetMatch (t=2), an empty query gives GetMobileSettings?t=3.
    json get(const std::string& endpoint, const std::string& query) {
        const std::string path = kService + endpoint + "?" + query + (query.empty() ? "" : "&") +
                                 "t=" + std::to_string(++serial_);
        return timed(endpoint, [&] { return client_.Get(path, {{"Accept-Encoding", "gzip"}}); });
    }

    json upload(const std::string& match, const std::string& questions) {
        return timed("UpdateQuestionsInfo", [&] {
            return client_.Post(std::string(kService) + "UpdateQuestionsInfo",
                                httplib::Params{{"playerId", playerId_},
                                                {"matchId", match},
                                                {"questionsJson", questions},
                                                {"level", "1"},
                                                {"isMan", "true"}});
        });
    }

    // Every request passes through here to be timed and counted. A failed one also leaves its
    // latency in the figures and returns a null json, which callers detect with is_object().
    template <typename Request> json timed(const std::string& endpoint, Request request) {
        const auto start = Clock::now();
        httplib::Result reply = request();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++totals_.requests;
        // Taken once the time is measured, so waiting for other players does not count as latency.
        std::lock_guard lock(totals_.mutex);
        totals_.latenciesMs.push_back(ms);
        if (!reply || reply->status != 200) {
            ++totals_.errors;
            if (totals_.firstErrors.size() < 10) {
                totals_.firstErrors.push_back(
                    endpoint + ": " +
                    (reply ? std::to_string(reply->status) : httplib::to_string(reply.error())) +
                    " after " + std::to_string(static_cast<long long>(ms)) + " ms");
            }
            return json();
        }
        // With exceptions off, a body that is not JSON gives a discarded value instead of
        // throwing, and is not counted as an error.
        return json::parse(reply->body, nullptr, false);
    }

    httplib::Client client_;
    int number_;
    Totals& totals_;
    std::minstd_rand random_;
    std::string playerId_ = "0";
    std::string matchId_ = "-1";
    ServerDate lastPlay_;
    long long nextRoot_ = 1;
    long long serial_ = 0;
};

// The first match wins. A name given last, with no value after it, is ignored and the fallback
// used; a value that does not start with a number makes stoi throw.
int argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (argv[k] == name) return std::stoi(argv[k + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int port = argument(argc, argv, "--port", 0);
    const int players = argument(argc, argv, "--players", 200);
    const int seconds = argument(argc, argv, "--seconds", 60);
    if (port <= 0) {
        std::fprintf(stderr, "usage: bench_server_load --port PORT [--players N] [--seconds S]\n");
        return 2;
    }
    Totals totals;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    // Numbering starts at 1 to match load0001. k is captured by value because the loop changes it
    // while threads start.
    for (int k = 1; k <= players; ++k)
        threads.emplace_back([&, k] { Player(port, k, totals).play(until); });
    for (auto& thread : threads)
        thread.join();

    std::vector<double>& latencies = totals.latenciesMs;
    std::sort(latencies.begin(), latencies.end());
    // Needs the sorted list. The index is rounded down: of 200 latencies, 0.5 takes index 99 and
    // 0.99 index 197.
    auto at = [&](double share) {
        return latencies.empty()
                   ? 0.0
                   : latencies[static_cast<std::size_t>(share * (latencies.size() - 1))];
    };
    std::printf("players %d, %d s: %lld requests (%.0f/s), %lld errors, latency median %.1f ms, "
                "99th percentile %.1f ms, longest %.1f ms\n",
                players, seconds, totals.requests.load(),
                static_cast<double>(totals.requests.load()) / seconds, totals.errors.load(),
                at(0.5), at(0.99), latencies.empty() ? 0.0 : latencies.back());
    for (const std::string& error : totals.firstErrors)
        std::printf("  error: %s\n", error.c_str());
    return totals.errors.load() == 0 ? 0 : 1;
}
