// The built program run on an automation script (--script) against a reference server
// started here: a script that plays the first start and a university login passes
// (exit 0); a failing line stops the script with exit 1 and names the line.

#include "ReferenceServer.h"
#include "support/TestOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;

/// The program beside this test's build: TRIBOLAN_PROGRAM, or <build>/src/tribolan for
/// a test binary in <build>/tests/.
fs::path programPath() {
    if (const char* given = std::getenv("TRIBOLAN_PROGRAM")) return given;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "src" / "tribolan";
}

std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int exitCode = -1;
    std::string output; ///< standard output and standard error together
};

RunResult run(const std::vector<std::string>& args) {
    std::string command;
    for (const auto& a : args)
        command += quoted(a) + " ";
    command += "2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = programPath();
        if (program_.empty() || !fs::exists(program_))
            GTEST_SKIP() << "the program is not built beside this test (set TRIBOLAN_PROGRAM)";
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '-'; // parameterised names hold a slash
        root_ = test::freshTestFolder("tribolan-script-" + name);
    }

    void TearDown() override {
        if (server_) server_->stop();
        test::removeTestFolder(root_);
    }

    std::string startServer() {
        server::ReferenceServerConfig config;
        config.port = 0;
        config.dataDir = root_ / "server";
        config.passwordIterations = 1000;
        config.logRequests = false;
        config.log = [](const std::string&) {};
        server_ = std::make_unique<server::ReferenceServer>(config);
        server_->start();
        return server_->baseUrl();
    }

    RunResult runScript(const std::string& script, const std::string& serverUrl) {
        const fs::path file = root_ / "script.txt";
        std::ofstream(file) << script;
        return run({program_.string(), "--data-dir", (root_ / "data").string(), "--server",
                    serverUrl, "--seed", "3", "--script", file.string()});
    }

    fs::path program_;
    fs::path root_;
    std::unique_ptr<server::ReferenceServer> server_;
};

TEST_F(ScriptTest, FirstStartAndUniversityLoginPass) {
    const std::string url = startServer();
    const fs::path state = root_ / "state.json";
    const fs::path shot = root_ / "menu.png";
    const std::string script = "# the first start downloads the cases behind the splash\n"
                               "wait 6000\n"
                               "wait-net\n"
                               "wait 3000\n"
                               "wait-net\n"
                               "wait 2000\n"
                               "expect-visible LoginScreen/btnLogin\n"
                               "expect-hidden LoginScreen/loading\n"
                               "tap LoginScreen/btnLogin\n"
                               "type LoginBox/inputName 201400123\n"
                               "type LoginBox/inputPassword direito2014\n"
                               "tap LoginBox/btnLogin\n"
                               "wait-net\n"
                               "wait 1000\n"
                               "wait-net\n"
                               "expect-visible InitialScreen\n"
                               "expect-state userName Ana Beatriz Souza\n"
                               "expect-state questionPoint 100\n"
                               "expect-state lvlCosts [-100, 600, 100000]\n"
                               "expect-state isMan false\n"
                               "dump-state " +
                               state.string() +
                               "\n"
                               "screenshot " +
                               shot.string() + "\n";
    const RunResult result = runScript(script, url);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::ifstream in(state);
    auto dumped = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dumped.is_object());
    EXPECT_GT(dumped.value("playerId", 0), 0);
    EXPECT_GT(dumped.value("playerIdExt", 0), 0);
    EXPECT_GT(fs::file_size(shot), 0u);
    std::ifstream saved(root_ / "data" / "save" / "id_.txt");
    std::string id((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(id, std::to_string(dumped.value("playerId", 0)));
}

struct FailingScript {
    const char* name;
    const char* script;      ///< "{after}" stands for a file nothing may write
    const char* failingLine; ///< as the program must quote it
    const char* reason;      ///< part of the explanation
};

void PrintTo(const FailingScript& c, std::ostream* os) {
    *os << c.name;
}

class FailingScriptTest : public ScriptTest, public ::testing::WithParamInterface<FailingScript> {};

TEST_P(FailingScriptTest, StopsAtTheFailingLineWithExitOne) {
    const FailingScript c = GetParam();
    const std::string url = startServer();
    std::string script = c.script;
    const std::string mark = "{after}";
    for (size_t at; (at = script.find(mark)) != std::string::npos;)
        script.replace(at, mark.size(), (root_ / "after.json").string());
    const RunResult result = runScript(script, url);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find(c.failingLine), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    // Nothing after the failing line ran.
    EXPECT_FALSE(fs::exists(root_ / "after.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FailingScriptTest,
    ::testing::Values(
        FailingScript{"BadExpectation", "wait 100\nexpect-state playerId 5\ndump-state {after}\n",
                      "line 2: expect-state playerId 5", "playerId is -1, not 5"},
        FailingScript{"PathNamingNothing", "# nothing here\n\nexpect-visible NoSuchPiece\n",
                      "line 3: expect-visible NoSuchPiece", "names nothing"},
        FailingScript{"UnknownCommand", "wait 10\njump high\ndump-state {after}\n",
                      "line 2: jump high", "unknown command"},
        FailingScript{"HiddenPiece", "wait 100\nexpect-visible pormelLogo/updatePopup/btRetry\n",
                      "line 2: expect-visible pormelLogo/updatePopup/btRetry", "is hidden"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan::testing
