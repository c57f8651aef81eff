// One display frame of an office level (update and software render of the 1280 x 720
// stage, as the headless build draws it):
//   Busy   the busiest office: a call on all four channels with their clocks counting,
//          the score panel's pulse and the ranking box's highlight playing, the manager
//          at work, the intern's walking sequence under way (the door on levels 1-2,
//          the manager's call and a colleague's walk to the boss on level 3, started
//          again at each end) and the second intern of level 2 at her own animations; drawn as the
//          window does (only what changed: `Changes`) and drawn again whole (`Whole`), the worst a
//          frame can cost;
//   Idle   the office waiting for a call: only its ambient clips move.

#include "app/GameApp.h"
#include "core/Constants.h"
#include "core/Singleton.h"
#include "game/CountdownClock.h"
#include "game/GameLvl3Screen.h"
#include "game/PlayerController.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFolders.h"
#include "platform/log/TraceLog.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

#include "BenchGameOptions.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tribolan;

namespace {

using bench::headlessOptions;

/// The level screen's moving pieces, kept busy the whole run.
struct BusyOffice {
    std::array<std::shared_ptr<CountdownClock>, 4> clocks{};
    std::shared_ptr<Clip> scorePanel, rankingBox, manager;
    std::shared_ptr<LevelScreen> level;
    std::unique_ptr<PlayerController> intern;
    int channel = Constants::DOOR;
    int frame = 0;

    BusyOffice(Container& screen, const GameServices& services, int levelNumber) {
        Scheduler& scheduler = *services.scheduler;
        const std::array<const char*, 4> calls = {"doorCall", "emailCall", "phoneCall",
                                                  "managerCall"};
        for (size_t c = 0; c < calls.size(); ++c) {
            auto call = screen.child<Container>(calls[c]);
            if (!call) continue;
            call->alpha = 1;
            clocks[c] = call->child<CountdownClock>("clock");
            if (clocks[c]) clocks[c]->attach(scheduler);
        }
        scorePanel = screen.child<Clip>("scorePanel");
        rankingBox = screen.child<Clip>("rankingBox");
        if (auto desk = screen.child<Container>("mesa_gerente"))
            manager = desk->child<Clip>("gerente");
        startIntern(screen, services, levelNumber);
    }

    void startIntern(Container& screen, const GameServices& services, int levelNumber) {
        level = std::dynamic_pointer_cast<LevelScreen>(screen.shared_from_this());
        auto character = screen.child<Clip>("playerM");
        if (!level || !character || !services.random) return;
        Singleton::getInstance().currLvl = levelNumber;
        character->alpha = 1;
        if (auto* level3 = dynamic_cast<GameLvl3Screen*>(level.get())) {
            level3->useRandom(services.random);
            channel = Constants::MANAGER;
        }
        level->startOfficeTime(*services.scheduler, *services.random);
        intern = std::make_unique<PlayerController>(*services.scheduler, *level, character,
                                                    levelNumber == 3);
    }

    /// Restarts whatever has come to rest, as a lively office would.
    void keepBusy() {
        if (frame % 150 == 0)
            for (auto& clock : clocks)
                if (clock) clock->playClock(5000);
        if (frame % 30 == 0) {
            if (scorePanel) scorePanel->gotoAndPlay(2);
            if (rankingBox) rankingBox->gotoAndPlay(2);
        }
        if (manager) manager->play();
        if (intern && !intern->animating()) {
            intern->reset();
            level->randomizeAnimation();
            intern->startAnim(channel);
        }
        ++frame;
    }
};

enum class Mode { BusyChanges, BusyWhole, Idle };

void OfficeFrame(benchmark::State& state, const char* screenName, int levelNumber, Mode mode) {
    TraceLog::setQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "tribolan-bench-office";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    GameApp app(headlessOptions(data));
    std::string error;
    if (!app.init(error) || !app.showSymbol(screenName)) {
        state.SkipWithError((std::string("cannot show ") + screenName + ": " + error).c_str());
        return;
    }
    auto screen =
        std::dynamic_pointer_cast<Container>(app.stage().getChildAt(app.stage().numChildren() - 1));
    BusyOffice busy(*screen, app.services(), levelNumber);
    SdlRenderer& renderer = *app.window().renderer();
    for (int i = 0; i < 3; ++i) { // past the first frames, whose pictures are rasterised once
        app.frame(33);
        app.render();
    }
    double drawn = 0, area = 0;
    for (auto _ : state) {
        if (mode != Mode::Idle) busy.keepBusy();
        app.frame(33);
        if (mode == Mode::BusyWhole) renderer.invalidate();
        app.render();
        drawn += renderer.lastFrame().drawn ? 1 : 0;
        area += renderer.lastFrame().damagedArea;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["drawn%"] = 100 * drawn / frames;
    state.counters["area%"] = 100 * area / frames / (1280.0 * 720.0);
}

} // namespace

#define OFFICE(name, level)                                                                        \
    BENCHMARK_CAPTURE(OfficeFrame, name##_Busy, #name, level, Mode::BusyChanges)                   \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(OfficeFrame, name##_BusyWhole, #name, level, Mode::BusyWhole)                \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(OfficeFrame, name##_Idle, #name, level, Mode::Idle)                          \
        ->Unit(benchmark::kMillisecond)

OFFICE(GameLvl1Screen, 1);
OFFICE(GameLvl2Screen, 2);
OFFICE(GameLvl3Screen, 3);

BENCHMARK_MAIN();
