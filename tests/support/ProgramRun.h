#pragma once
// ProgramRun: runs the built tribolan program as a player or a script would, for the
// tests of its command line and of --script: the exit status and everything it wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tribolan::testing {

struct ProgramResult {
    int exitCode = -1;
    std::string output; ///< standard output and standard error together
};

/// The program beside this test's build: TRIBOLAN_PROGRAM, or <build>/src/tribolan for
/// a test binary in <build>/tests/. Empty when it cannot be told.
std::filesystem::path programPath();

/// Runs the command (each argument passed as it is) and waits for it to end.
ProgramResult runProgram(const std::vector<std::string>& args);

/// A test of the built program: skipped when it is not built; a fresh folder of its own
/// (root_) for data, settings and scripts; headless drivers for SDL.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs the program with these arguments.
    ProgramResult runWith(std::vector<std::string> args) const;

    std::filesystem::path program_;
    std::filesystem::path root_;
};

} // namespace tribolan::testing
