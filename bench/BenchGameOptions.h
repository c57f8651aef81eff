#pragma once
// The game's options for a benchmark: headless on the virtual clock with the test backends,
// the program's assets beside the build (or TRIBOLAN_INSTALL_DIR), and a server address
// where nothing listens, so no network work is measured.

#include "app/GameOptions.h"
#include "platform/files/AppFolders.h"

#include <cstdlib>
#include <filesystem>

namespace tribolan::bench {

inline GameOptions headlessOptions(const std::filesystem::path& data) {
    GameOptions options;
    options.dataDir = data.string();
    // The benchmarks sit in <build>/bench; the program and its assets in <build>/src.
    options.installDir = (AppFolders::programDir().parent_path() / "src").string();
    if (const char* install = std::getenv("TRIBOLAN_INSTALL_DIR")) options.installDir = install;
    options.headless = true;
    options.virtualClock = true;
    options.testBackends = true;
    options.seed = 1;
    options.serverUrl = "http://127.0.0.1:9/tribolan";
    return options;
}

} // namespace tribolan::bench
