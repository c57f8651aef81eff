// The tribolan program: reads the command line and runs the game in a window, headless,
// on one layout symbol (--show), on an automation script (--script), or checks the
// layouts (--check-layouts).

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameDriver.h"
#include "app/ScriptRunner.h"
#include "platform/layout/LayoutChecker.h"
#include "platform/log/TraceLog.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

using namespace tribolan;

namespace {

constexpr int64_t kFrameMs = 1000 / 30;

int checkLayouts(GameApp& app) {
    auto problems = LayoutChecker(app.layouts()).check();
    for (const auto& p : problems)
        std::cerr << p << "\n";
    if (problems.empty()) std::cout << "layouts: every instance the code reaches is there\n";
    return problems.empty() ? 0 : 1;
}

// The script is read and checked whole before the game starts: a script that cannot be
// read or holds a malformed line is bad input (2); a failing line ends the run with 1;
// every line passing, or the game ending on the player's word ("SIM"), with 0.
int runScript(GameApp& app, const std::string& file, const std::string& screenshot) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::cerr << "tribolan: the script " << file
                  << (std::filesystem::exists(file, ec) ? " is not a file" : " does not exist")
                  << "\n";
        return 2;
    }
    std::ifstream in(file);
    GameDriver driver(app);
    ScriptRunner runner(driver);
    std::string error;
    if (!in || !runner.read(in, error)) {
        std::cerr << "tribolan: cannot run the script " << file << ": "
                  << (error.empty() ? "it cannot be read" : error) << "\n";
        return 2;
    }
    app.startGame();
    driver.frames(1);
    const ScriptRunner::Outcome outcome = runner.run(error);
    if (outcome == ScriptRunner::Outcome::Failed)
        std::cerr << "tribolan: script failed at " << error << "\n";
    if (!screenshot.empty() && !app.screenshot(screenshot, error)) {
        std::cerr << "tribolan: " << error << "\n";
        return 1;
    }
    return outcome == ScriptRunner::Outcome::Failed ? 1 : 0;
}

// Frames on the system clock, paced at 30 per second, until the window closes or the
// time given runs out.
int runLoop(GameApp& app, const CommandLine& cl) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto next = start;
    bool first = true;
    while (app.running()) {
        app.frame();
        // The moment the first frame is on the screen, for the start-up benchmark.
        if (first)
            TraceLog::write("First frame drawn at " +
                            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count()) +
                            " us");
        if (first && !cl.afterMs && !cl.screenshot.empty()) break;
        first = false;
        if (cl.afterMs && clock::now() - start >= std::chrono::milliseconds(*cl.afterMs)) break;
        next += std::chrono::milliseconds(kFrameMs);
        auto now = clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    if (!cl.screenshot.empty()) {
        std::string error;
        if (!app.screenshot(cl.screenshot, error)) {
            std::cerr << "tribolan: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = CommandLine::parse(args, error);
    if (!cl) {
        std::cerr << "tribolan: " << error << "\n";
        return 2;
    }
    if (cl->help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (cl->version) {
        std::cout << "tribolan " << TRIBOLAN_VERSION << "\n";
        return 0;
    }

    GameOptions options;
    options.dataDir = cl->dataDir;
    options.installDir = cl->assetsDir;
    options.settingsFile = cl->settingsFile;
    options.serverUrl = cl->serverUrl;
    options.fullscreen = cl->fullscreen;
    options.seed = cl->seed;
    const bool scripted = !cl->script.empty();
    options.headless = cl->headless || scripted || cl->checkLayouts;
    options.virtualClock = scripted;
    options.testBackends = scripted;
    options.prepareArt = !options.headless;

    GameApp app(options);
    if (!app.prepare(error)) {
        std::cerr << "tribolan: " << error << "\n";
        return 2;
    }
    if (!app.init(error)) {
        std::cerr << "tribolan: " << error << "\n";
        return 1;
    }
    if (cl->checkLayouts) return checkLayouts(app);
    if (scripted) return runScript(app, cl->script, cl->screenshot);
    if (!cl->showClass.empty()) {
        if (!app.showSymbol(cl->showClass)) {
            std::cerr << "tribolan: no layout symbol named " << cl->showClass << "\n";
            return 2;
        }
    } else {
        app.startGame();
    }
    return runLoop(app, *cl);
}
