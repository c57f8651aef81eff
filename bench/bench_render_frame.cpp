// One display frame of the splash screen: the update (timers, enterFrame, clips) and a
// software render of the 1280 x 720 stage, as the headless build draws it. Also the
// start-up of the whole game, from nothing to the first drawn frame.

#include "app/GameApp.h"
#include "platform/files/AppFolders.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tribolan;

namespace {

GameOptions headlessOptions(const std::filesystem::path& data) {
    GameOptions options;
    options.dataDir = data.string();
    // The benchmarks sit in <build>/bench; the program and its assets in <build>/src.
    options.installDir = (AppFolders::programDir().parent_path() / "src").string();
    if (const char* install = std::getenv("TRIBOLAN_INSTALL_DIR")) options.installDir = install;
    options.headless = true;
    options.virtualClock = true;
    options.testBackends = true;
    options.seed = 1;
    options.serverUrl = "http://127.0.0.1:9/tribolan"; // nothing listens: no network work
    return options;
}

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void SplashFrame(benchmark::State& state) {
    TraceLog::setQuiet(true);
    GameApp app(headlessOptions(scratch("tribolan-bench-frame")));
    std::string error;
    if (!app.init(error) || !app.showSymbol("SplashScreen")) {
        state.SkipWithError(("cannot show the splash: " + error).c_str());
        return;
    }
    app.frame(33);
    app.render();
    for (auto _ : state) {
        app.frame(33);
        app.render();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SplashFrame)->Unit(benchmark::kMillisecond);

// Building a screen from its layout (done in the frame that shows the screen).
void BuildScreen(benchmark::State& state, const char* className) {
    TraceLog::setQuiet(true);
    GameApp app(headlessOptions(scratch("tribolan-bench-build")));
    std::string error;
    if (!app.init(error)) {
        state.SkipWithError(("the game did not start: " + error).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(app.layouts().create(className));
}
BENCHMARK_CAPTURE(BuildScreen, LoginScreen, "LoginScreen")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildScreen, InitialScreen, "InitialScreen")->Unit(benchmark::kMillisecond);

void StartToFirstFrame(benchmark::State& state) {
    TraceLog::setQuiet(true);
    for (auto _ : state) {
        GameApp app(headlessOptions(scratch("tribolan-bench-start")));
        std::string error;
        if (!app.init(error)) {
            state.SkipWithError(("the game did not start: " + error).c_str());
            return;
        }
        app.startGame();
        app.frame(33);
        app.render();
    }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
