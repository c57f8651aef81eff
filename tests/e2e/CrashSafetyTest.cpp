// The database survives the game being killed at any moment of its first start: the built
// program downloads and merges a generated question set from a reference server started
// here, and is killed with SIGKILL at random moments of that work. After each kill the
// database passes SQLite's integrity check; after the last, a start without a kill
// completes the download with every case a start without kills stores.
// A short run by default; scripts/kill-test runs the long one (TRIBOLAN_KILLS,
// TRIBOLAN_KILL_CASES, TRIBOLAN_KILL_SEED).

#include "ReferenceServer.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

/// Runs a statement that gives one value; "" when it gives none.
std::string queryText(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
    } else {
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return result;
}

class CrashSafetyTest : public ProgramTest {
protected:
    void TearDown() override {
        if (server_) server_->stop();
        ProgramTest::TearDown();
    }

    void startServer(int cases) {
        server::ReferenceServerConfig config;
        config.dataDir = root_ / "server";
        config.generate = cases;
        config.passwordStrength = server::PasswordHasher::Strength::fastest();
        config.logRequests = false;
        config.log = [](const std::string&) {};
        server_ = std::make_unique<server::ReferenceServer>(config);
        server_->start();
        std::ofstream(root_ / "script.txt") << "wait-until LoginScreen/btnLogin 900000\n"
                                               "expect-setting FIRST_QUESTION_UPDATE false\n";
    }

    std::vector<std::string> firstStart(const fs::path& data) const {
        return {"--data-dir", data.string(), "--server", server_->baseUrl(), "--seed", "5",
                "--script", (root_ / "script.txt").string()};
    }

    /// Starts the program on the data folder and kills it after the delay.
    void killAfter(const fs::path& data, std::chrono::milliseconds delay) const {
        std::vector<std::string> args = firstStart(data);
        args.insert(args.begin(), program_.string());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(delay); // where the kill falls, not a wait for a result
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    std::unique_ptr<server::ReferenceServer> server_;
};

TEST_F(CrashSafetyTest, AFirstStartKilledAnywhereLeavesASoundDatabaseThatTheNextStartCompletes) {
    const int kills = envInt("TRIBOLAN_KILLS", 4);
    startServer(envInt("TRIBOLAN_KILL_CASES", 600));

    // A start without kills: how long the work takes, and what it stores.
    const fs::path control = root_ / "control";
    const auto begun = Clock::now();
    ProgramResult clean = runWith(firstStart(control));
    const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    const std::string roots = queryText(control / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_ROOT");
    const std::string steps = queryText(control / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_STEP");
    ASSERT_GT(std::stoi(roots), 0);

    std::mt19937 random(static_cast<unsigned>(envInt("TRIBOLAN_KILL_SEED", 1226)));
    std::uniform_int_distribution<long long> moment(0, duration.count());
    const fs::path data = root_ / "data";
    for (int k = 0; k < kills; ++k) {
        const std::chrono::milliseconds delay(moment(random));
        killAfter(data, delay);
        const fs::path file = data / "norvessa.db";
        if (!fs::exists(file)) continue; // killed before the database was made
        EXPECT_EQ(queryText(file, "PRAGMA integrity_check"), "ok")
            << "kill " << k + 1 << " after " << delay.count() << " ms";
    }

    ProgramResult last = runWith(firstStart(data));
    ASSERT_EQ(last.exitCode, 0) << "the start after " << kills << " kills: " << last.output;
    EXPECT_EQ(queryText(data / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_ROOT"), roots);
    EXPECT_EQ(queryText(data / "norvessa.db", "SELECT COUNT(*) FROM QUESTION_STEP"), steps);
    EXPECT_EQ(queryText(data / "norvessa.db", "PRAGMA integrity_check"), "ok");
}

} // namespace
} // namespace tribolan::testing
