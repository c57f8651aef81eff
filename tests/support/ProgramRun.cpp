/*
 * Runs a command through the shell and gathers what it writes, and prepares each test of the built
 * program around that. Arguments are quoted one by one and joined into a command line for popen,
 * whose pipe is read to its end before the exit status is taken. ProgramTest finds the program,
 * sets the environment that the child inherits and makes root_, and runWith() then puts the
 * program's path before the test's arguments.
 */
#include "support/ProgramRun.h"
#include "support/TestOutput.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace tribolan::testing {
namespace {

// Inside single quotes the shell takes every character literally except the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

std::filesystem::path programPath() {
    if (const char* given = std::getenv("TRIBOLAN_PROGRAM")) return given;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Going up twice drops the binary's name and its folder: /b/tests/x leads to /b/src/tribolan.
    return self.parent_path().parent_path() / "src" / "tribolan";
}

ProgramResult runProgram(const std::vector<std::string>& args) {
    std::string command;
    for (const auto& a : args)
        command += quoted(a) + " ";
    command += "2>&1";
    ProgramResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    // pclose waits for the command to end. exitCode keeps its -1 when the pipe could not be opened
    // or the shell did not exit normally.
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

void ProgramTest::SetUp() {
    namespace fs = std::filesystem;
    program_ = programPath();
    if (program_.empty() || !fs::exists(program_))
        GTEST_SKIP() << "the program is not built beside this test (set TRIBOLAN_PROGRAM)";
    // The final 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '-'; // parameterised names hold a slash
    root_ =
        fs::temp_directory_path() / ("tribolan-program-" + std::to_string(::getpid()) + "-" + name);
    // A folder left by an earlier process with the same pid would otherwise bring old data into
    // the test.
    fs::remove_all(root_);
    fs::create_directories(root_);
}

void ProgramTest::TearDown() {
    std::error_code ignored;
    // root_ is still empty when SetUp skipped the test, as TearDown runs in that case too.
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

ProgramResult ProgramTest::runWith(std::vector<std::string> args) const {
    args.insert(args.begin(), program_.string());
    return runProgram(args);
}

} // namespace tribolan::testing
