// One display frame of a screen: the update (timers, enterFrame, clips) and a software
// render of the 1280 x 720 stage, as the headless build draws it, three ways:
//   Blended  everything drawn again each frame, every piece blended (as the renderer
//            once drew: the figure before opaque pieces and hidden pieces were skipped);
//   Whole    everything drawn again each frame, opaque pieces copied, hidden ones skipped;
//   Changes  what the window does: only what changed since the last frame is drawn.
// Also the start-up of the whole game, from nothing to the first drawn frame.

#include "app/GameApp.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFolders.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

#include "BenchGameOptions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tribolan;

namespace {

using bench::headlessOptions;

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

enum class Redraw { Blended, Whole, Changes };

void ScreenFrame(benchmark::State& state, const char* className, Redraw redraw) {
    TraceLog::setQuiet(true);
    GameApp app(headlessOptions(scratch("tribolan-bench-frame")));
    std::string error;
    if (!app.init(error) || !app.showSymbol(className)) {
        state.SkipWithError((std::string("cannot show ") + className + ": " + error).c_str());
        return;
    }
    SdlRenderer& renderer = *app.window().renderer();
    renderer.setBlendAll(redraw == Redraw::Blended);
    // Past the first frames, whose pictures are rasterised once.
    for (int i = 0; i < 3; ++i) {
        app.frame(33);
        app.render();
    }
    double drawn = 0, area = 0;
    for (auto _ : state) {
        app.frame(33);
        if (redraw != Redraw::Changes) renderer.invalidate();
        app.render();
        drawn += renderer.lastFrame().drawn ? 1 : 0;
        area += renderer.lastFrame().damagedArea;
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["drawn%"] = 100 * drawn / frames;
    state.counters["area%"] = 100 * area / frames / (1280.0 * 720.0);
}

#define SCREEN_FRAMES(name)                                                                        \
    BENCHMARK_CAPTURE(ScreenFrame, name##_Blended, #name, Redraw::Blended)                         \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(ScreenFrame, name##_Whole, #name, Redraw::Whole)                             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(ScreenFrame, name##_Changes, #name, Redraw::Changes)                         \
        ->Unit(benchmark::kMillisecond)

SCREEN_FRAMES(SplashScreen);
SCREEN_FRAMES(LoginScreen);
SCREEN_FRAMES(InitialScreen);
SCREEN_FRAMES(ChooseCharScreen);

// The first frame of a screen (building it from its layout, the update and the render),
// with its art made when first drawn (Cold) or ahead on the worker (Ahead), as the
// game does while the splash shows. The texture cache starts empty each time.
void FirstFrame(benchmark::State& state, const char* className, bool ahead) {
    TraceLog::setQuiet(true);
    GameApp app(headlessOptions(scratch("tribolan-bench-first")));
    std::string error;
    if (!app.init(error)) {
        state.SkipWithError(("the game did not start: " + error).c_str());
        return;
    }
    SdlRenderer& renderer = *app.window().renderer();
    double longest = 0;
    for (auto _ : state) {
        app.stage().removeChildren();
        renderer.clearCache();
        app.render();
        if (ahead) {
            renderer.prepare(*app.layouts().create(className));
            renderer.waitForPrepared();
            while (renderer.preparing() > 0)
                app.render(); // the frames of the splash take the art in
        }
        auto start = std::chrono::steady_clock::now();
        app.showSymbol(className);
        app.frame(33);
        app.render();
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        longest = std::max(longest, spent.count() * 1000);
    }
    state.counters["longest_ms"] = longest;
}

#define FIRST_FRAMES(name)                                                                         \
    BENCHMARK_CAPTURE(FirstFrame, name##_Cold, #name, false)                                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(8);                                                                           \
    BENCHMARK_CAPTURE(FirstFrame, name##_Ahead, #name, true)                                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(8)

FIRST_FRAMES(SplashScreen);
FIRST_FRAMES(LoginScreen);
FIRST_FRAMES(InitialScreen);
FIRST_FRAMES(ChooseCharScreen);
FIRST_FRAMES(InstructionScreen);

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
