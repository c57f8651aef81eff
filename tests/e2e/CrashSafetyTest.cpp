// The database survives the game being killed at any moment: the built program runs
// against a reference server started here and is killed with SIGKILL at random moments
// of its first start (the download and merge of a generated question set) and of a play
// session that stores answers. After each kill the database passes SQLite's integrity
// check and the next start completes: after the first-start kills with every case a
// start without kills stores, after a play kill with every answer committed before the
// kill kept and sent to the server.
// A short run by default; scripts/kill-test runs the long one (TRIBOLAN_KILLS,
// TRIBOLAN_PLAY_KILLS, TRIBOLAN_KILL_CASES, TRIBOLAN_KILL_SEED).

#include "PlaySessionScript.h"
#include "ReferenceServer.h"
#include "support/DatabaseFile.h"
#include "support/ProgramProcess.h"
#include "support/ProgramRun.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class CrashSafetyTest : public ServerProgramTest {
protected:
    void startWithScript(int cases) {
        startServer(cases);
        std::ofstream(root_ / "script.txt") << "wait-until LoginScreen/btnLogin 900000\n"
                                               "expect-setting FIRST_QUESTION_UPDATE false\n";
    }

    std::vector<std::string> firstStart(const fs::path& data) const {
        return {"--data-dir", data.string(), "--server", server_->baseUrl(),
                "--seed",     "5",           "--script", (root_ / "script.txt").string()};
    }

    /// Starts the program on the data folder and kills it after the delay.
    void killAfter(const fs::path& data, std::chrono::milliseconds delay) const {
        ProgramProcess game;
        ASSERT_TRUE(game.start(program_, firstStart(data)));
        std::this_thread::sleep_for(delay); // where the kill falls, not a wait for a result
        game.signal(SIGKILL);
        game.wait(std::chrono::seconds(60));
    }
};

TEST_F(CrashSafetyTest, AFirstStartKilledAnywhereLeavesASoundDatabaseThatTheNextStartCompletes) {
    const int kills = envInt("TRIBOLAN_KILLS", 4);
    startWithScript(envInt("TRIBOLAN_KILL_CASES", 600));

    // A start without kills: how long the work takes, and what it stores.
    const fs::path control = root_ / "control";
    const auto begun = Clock::now();
    ProgramResult clean = runWith(firstStart(control));
    const auto duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    const std::string roots =
        queryFile(control / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_ROOT");
    const std::string steps =
        queryFile(control / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_STEP");
    ASSERT_GT(std::stoi(roots), 0);

    std::mt19937 random(static_cast<unsigned>(envInt("TRIBOLAN_KILL_SEED", 1226)));
    std::uniform_int_distribution<long long> moment(0, duration.count());
    const fs::path data = root_ / "data";
    for (int k = 0; k < kills; ++k) {
        const std::chrono::milliseconds delay(moment(random));
        killAfter(data, delay);
        const fs::path file = data / "norvessa.db";
        if (!fs::exists(file)) continue; // killed before the database was made
        EXPECT_EQ(queryFile(file, "PRAGMA integrity_check"), "ok")
            << "kill " << k + 1 << " after " << delay.count() << " ms";
    }

    ProgramResult last = runWith(firstStart(data));
    ASSERT_EQ(last.exitCode, 0) << "the start after " << kills << " kills: " << last.output;
    EXPECT_EQ(queryFile(data / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_ROOT"), roots);
    EXPECT_EQ(queryFile(data / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_STEP"), steps);
    EXPECT_EQ(queryFile(data / "norvessa.db", "PRAGMA integrity_check"), "ok");
}

/// Waits until the game running on `data` has saved its login; false when it ends first.
bool loginSaved(const fs::path& data, ProgramProcess& game) {
    const auto deadline = Clock::now() + std::chrono::minutes(3);
    while (Clock::now() < deadline) {
        if (fs::exists(data / "save" / "id_.txt")) return true;
        game.wait(std::chrono::milliseconds(0));
        if (!game.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling another process
    }
    return false;
}

/// The ids a statement's one column lists, joined by commas ("" when none).
std::set<int> idsIn(const std::string& joined) {
    std::set<int> ids;
    std::stringstream in(joined);
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) ids.insert(std::stoi(id));
    return ids;
}

std::string shown(const std::set<int>& ids) {
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return "{" + text + "}";
}

bool within(const std::set<int>& part, const std::set<int>& whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

constexpr const char* kAnsweredRoots =
    "SELECT group_concat(ID) FROM (SELECT ID FROM QUESTION_ROOT WHERE ALREADY_ANSWER = 1)";
/// Every case the server holds as answered, in any match.
constexpr const char* kServerRoots = "SELECT group_concat(ID_ROOT) FROM MATCH_ROOT";

std::set<int> joined(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// A play session is killed at a random moment between the login and the end of its
// cases, each against a server of its own (so that every answer the server holds comes
// from that session). Every answer a reader saw committed before the kill is still in
// the file after it (or already on the server, when the end of the day took the player
// to the menu and its synchronisation); the file passes the integrity check; the next
// start (the saved login, the menu's synchronisation) completes and gives the server
// every answer.
TEST_F(CrashSafetyTest, APlaySessionKilledAnywhereLosesNoAnswerAndTheNextStartSendsThemAll) {
    const int kills = envInt("TRIBOLAN_PLAY_KILLS", 3);
    constexpr int kCases = 4; // more, and the day's end may come over the office
    std::ofstream(root_ / "play.txt") << playSessionScript(kCases);
    std::ofstream(root_ / "next.txt") << "wait-until InitialScreen/btNewGame 900000\n"
                                         "wait-net\nwait 2000\nwait-net\nwait 2000\nwait-net\n";
    auto args = [&](const fs::path& data, const std::string& url, int seed, const char* script) {
        return std::vector<std::string>{
            "--data-dir", data.string(),        "--server", url,
            "--seed",     std::to_string(seed), "--script", (root_ / script).string()};
    };

    // A session without kills: how long the play takes from the login on.
    const fs::path control = root_ / "control";
    const std::string url = startServer();
    ProgramProcess clean;
    ASSERT_TRUE(clean.start(program_, args(control, url, 0, "play.txt"), root_ / "control.txt"));
    ASSERT_TRUE(loginSaved(control, clean))
        << "no login in the session without kills: " << clean.outputTail();
    const auto loggedIn = Clock::now();
    ASSERT_EQ(clean.wait(std::chrono::minutes(5)), 0)
        << "the session without kills failed: " << clean.outputTail();
    const auto playMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - loggedIn).count();
    ASSERT_EQ(idsIn(queryFile(control / "norvessa.db", kAnsweredRoots)).size(),
              static_cast<size_t>(kCases));

    std::mt19937 random(static_cast<unsigned>(envInt("TRIBOLAN_KILL_SEED", 1226)));
    std::uniform_int_distribution<long long> moment(0, playMs);
    int killsWithAnswers = 0; // kills that left answers to send: the test is worth its time
    for (int k = 1; k <= kills; ++k) {
        const fs::path data = root_ / ("play" + std::to_string(k));
        const fs::path file = data / "norvessa.db";
        const fs::path serverDir = root_ / ("server" + std::to_string(k));
        const auto server = startTestServer(serverDir);
        const std::chrono::milliseconds delay(moment(random));
        SCOPED_TRACE("kill " + std::to_string(k) + ", " + std::to_string(delay.count()) +
                     " ms into the play");
        ProgramProcess game;
        ASSERT_TRUE(game.start(program_, args(data, server->baseUrl(), k, "play.txt")));
        ASSERT_TRUE(loginSaved(data, game)) << "no login";
        // What a reader sees committed until the kill (read-only: it moves nothing).
        std::set<int> seen;
        for (const auto killAt = Clock::now() + delay; Clock::now() < killAt;) {
            const std::string now = peekFile(file, kAnsweredRoots);
            if (now.rfind("cannot", 0) != 0) seen = idsIn(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // where the kill falls
        }
        game.signal(SIGKILL);
        game.wait(std::chrono::minutes(1));

        ASSERT_EQ(queryFile(file, "PRAGMA integrity_check"), "ok");
        const std::set<int> kept = idsIn(queryFile(file, kAnsweredRoots));
        const std::set<int> sentBefore =
            idsIn(peekFile(serverDir / "tribolan-server.db", kServerRoots));
        EXPECT_TRUE(within(seen, joined(kept, sentBefore)))
            << "answers lost: seen " << shown(seen) << ", kept " << shown(kept)
            << ", on the server " << shown(sentBefore);

        const ProgramResult next = runWith(args(data, server->baseUrl(), k, "next.txt"));
        ASSERT_EQ(next.exitCode, 0) << "the start after the kill: " << next.output;
        EXPECT_EQ(queryFile(file, "PRAGMA integrity_check"), "ok");
        const std::set<int> sent = idsIn(peekFile(serverDir / "tribolan-server.db", kServerRoots));
        EXPECT_TRUE(within(joined(seen, kept), sent))
            << "answers that never reached the server: seen " << shown(seen) << ", kept "
            << shown(kept) << ", sent " << shown(sent);
        if (!kept.empty()) ++killsWithAnswers;
        server->stop();
    }
    RecordProperty("killsWithAnswers", killsWithAnswers);
}

} // namespace
} // namespace tribolan::testing
