#pragma once
// ProgramProcess: the built program started in the background, for the tests that stop
// it from outside while it runs (a termination signal, a kill). Its output goes to a
// file (or nowhere). A process still running when this goes is killed and reaped.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tribolan::testing {

class ProgramProcess {
public:
    ProgramProcess() = default;
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    /// Starts the program with these arguments, its standard output and error written
    /// to `output` (empty: dropped); false when it cannot be started.
    bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& output = {});
    /// Sends a signal (SIGTERM, SIGKILL) to the running program.
    void signal(int number) const;
    /// Waits at most `limit` for the end: the exit status when the program returned or
    /// called exit, nothing when it is still running or a signal ended it.
    std::optional<int> wait(std::chrono::milliseconds limit);
    bool running() const { return pid_ > 0; }
    /// The end of what the program wrote to its output file ("" without one).
    std::string outputTail(size_t bytes = 2000) const;

private:
    pid_t pid_ = 0;
    std::filesystem::path output_;
    std::optional<int> status_; ///< the raw wait status once reaped
};

} // namespace tribolan::testing
