// The database survives the game being killed at any moment of its first start: the built
// program downloads and merges a generated question set from a reference server started
// here, and is killed with SIGKILL at random moments of that work. After each kill the
// database passes SQLite's integrity check; after the last, a start without a kill
// completes the download with every case a start without kills stores.
// A short run by default; scripts/kill-test runs the long one (TRIBOLAN_KILLS,
// TRIBOLAN_KILL_CASES, TRIBOLAN_KILL_SEED).

#include "ReferenceServer.h"
#include "support/DatabaseFile.h"
#include "support/ProgramProcess.h"
#include "support/ProgramRun.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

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

} // namespace
} // namespace tribolan::testing
