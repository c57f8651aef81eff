// However the program ends, the database file alone holds everything it stored: no log
// is left beside it. The built program plays a session against a reference server
// started here and is ended the ways a player or the system ends it: a termination
// signal (a shutdown, a service manager), which must end the run normally, or the back
// key pressed twice. (The window's close button is the harness's FirstStartTest.)

#include "PlaySessionScript.h"
#include "ReferenceServer.h"
#include "support/DatabaseFile.h"
#include "support/ProgramProcess.h"
#include "support/ProgramRun.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAnswered = "SELECT COUNT(*) FROM QUESTION_ROOT WHERE ALREADY_ANSWER = 1";
constexpr int kCases = 2;

struct ExitWay {
    const char* name;
    const char* ending; ///< the script's last lines, after the cases
    int signal;         ///< sent once the answers are stored; 0: the script ends the run
};

void PrintTo(const ExitWay& c, std::ostream* os) {
    *os << c.name;
}

class CleanExitTest : public ServerProgramTest, public ::testing::WithParamInterface<ExitWay> {
protected:
    /// Waits until the game has stored the answers of every case (or has ended).
    static bool answersStored(const fs::path& file, ProgramProcess& game) {
        const auto deadline = std::chrono::steady_clock::now() + 240s;
        while (std::chrono::steady_clock::now() < deadline && !game.wait(0ms)) {
            if (game.running() && peekFile(file, kAnswered) == std::to_string(kCases)) return true;
            std::this_thread::sleep_for(100ms); // polling another process's progress
        }
        return false;
    }
};

TEST_P(CleanExitTest, TheDatabaseFileAloneHoldsWhatThePlayerStored) {
    const std::string url = startServer();
    const fs::path script = root_ / "script.txt";
    std::ofstream(script) << playSessionScript(kCases) << GetParam().ending;
    const fs::path data = root_ / "data";
    ProgramProcess game;
    ASSERT_TRUE(game.start(
        program_,
        {"--data-dir", data.string(), "--server", url, "--seed", "3", "--script", script.string()},
        root_ / "output.txt"));
    const fs::path file = data / "norvessa.db";
    if (GetParam().signal) {
        ASSERT_TRUE(answersStored(file, game))
            << "the session did not store its answers: " << game.outputTail();
        game.signal(GetParam().signal);
    }
    const auto exitCode = game.wait(300s);
    ASSERT_TRUE(exitCode.has_value()) << "the program did not end normally";
    EXPECT_EQ(*exitCode, 0) << game.outputTail();

    EXPECT_TRUE(noLogBeside(file)) << "a log is left beside the file";
    EXPECT_EQ(queryFileAlone(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryFileAlone(file, kAnswered), std::to_string(kCases));
    EXPECT_EQ(queryFileAlone(file, "SELECT VALUE FROM APP_SETTINGS "
                                   "WHERE NAME = 'FIRST_QUESTION_UPDATE'"),
              "false");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CleanExitTest,
    ::testing::Values(ExitWay{"TerminationSignal", "wait-until NothingCalledThis 3600000\n",
                              SIGTERM},
                      ExitWay{"InterruptSignal", "wait-until NothingCalledThis 3600000\n", SIGINT},
                      ExitWay{"BackKeyTwice", "wait 2000\nkey back\nkey back\nwait 3600000\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan::testing
