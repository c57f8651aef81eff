#pragma once
// TestOutput: the folders tests write into. Each test makes its own under the system's
// temporary directory and removes it at the end, unless TRIBOLAN_KEEP_TEST_OUTPUT is set
// (scripts/test sets it, with TMPDIR inside the build tree): then everything the suite
// wrote is left for the secrets check to read afterwards.
// Header-only, so every test binary can use it, whatever it links.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace tribolan::test {

/// True when tests must leave what they wrote in place.
inline bool keepTestOutput() {
    const char* keep = std::getenv("TRIBOLAN_KEEP_TEST_OUTPUT");
    return keep && *keep && std::string(keep) != "0";
}

/// A new, empty folder under the temporary directory whose name starts with prefix.
/// Random parts keep parallel test processes apart; the counter keeps one process's
/// folders apart.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device device;
    const auto folder = std::filesystem::temp_directory_path() /
                        (prefix + "-" + std::to_string(device()) + "-" +
                         std::to_string(device()) + "-" + std::to_string(counter++));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

/// Removes a folder made by freshTestFolder, unless test output is kept.
inline void removeTestFolder(const std::filesystem::path& folder) {
    if (folder.empty() || keepTestOutput()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace tribolan::test
