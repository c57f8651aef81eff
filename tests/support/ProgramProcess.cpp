/*
 * Runs a program as a child process through posix_spawn and follows it by its pid. A positive pid_
 * means started and not yet reaped: start() sets it, and wait() clears it once waitpid has
 * collected the child. signal(), wait() and the destructor test it first, so no signal goes to a
 * number the system may have given to another process. Because only wait() notices the end,
 * running() stays true for a program that has ended until wait() is called.
 */
#include "support/ProgramProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace tribolan::testing {

ProgramProcess::~ProgramProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool ProgramProcess::start(const std::filesystem::path& program,
                           const std::vector<std::string>& args,
                           const std::filesystem::path& output) {
    // These strings own the bytes argv points into, so they must stay alive and unchanged until
    // the spawn has returned.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // The argument list has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string target = output.empty() ? "/dev/null" : output.string();
    posix_spawn_file_actions_addopen(&actions, 1, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Runs after descriptor 1 has been opened. Both then share one file position, so output and
    // errors follow each other instead of overwriting.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and a failed start leaves the members as they
    // were.
    if (rc != 0) return false;
    pid_ = pid;
    status_.reset();
    output_ = output;
    return true;
}

void ProgramProcess::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

std::optional<int> ProgramProcess::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so the loop can watch the
        // deadline.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            status_ = status;
            break;
        }
        // Checked after the poll, so even a limit of 0 looks at the process once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling another process
    }
    // A repeated call after the end skips the loop and answers from the kept status. An end by
    // signal gives nothing, like a timeout, but running() is then false.
    if (status_ && WIFEXITED(*status_)) return WEXITSTATUS(*status_);
    return std::nullopt;
}

std::string ProgramProcess::outputTail(size_t bytes) const {
    if (output_.empty()) return {};
    std::ifstream in(output_);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With 5000 bytes written and a limit of 2000 the text starts at byte 3000; a shorter output
    // comes back whole.
    return all.substr(all.size() > bytes ? all.size() - bytes : 0);
}

} // namespace tribolan::testing
