#pragma once
// WindowOptions: how the game's window starts. The stage is always 1280 x 720 units,
// letterboxed into whatever size the window has.

#include <cstdint>
#include <string>
#include <string_view>

namespace tribolan {

struct WindowOptions {
    std::string title = "Tribolan";
    int width = 1280; ///< window size at start, in screen points
    int height = 720;
    bool fullscreen = false; ///< desktop fullscreen at start (`--fullscreen`)
    bool headless = false;   ///< no window: a software renderer on a 1280 x 720 surface
    bool vsync = true;
    uint32_t stageColor = 0xFFFFFF;     ///< behind everything on the stage
    uint32_t letterboxColor = 0x000000; ///< the bars around the stage
    /// A Back key that no listener keeps for itself ends the program, as on Android.
    bool backKeyQuits = true;

    /// Applies the window options of a command line ("--fullscreen", "--headless")
    /// to these defaults; every other argument is left for the program.
    static WindowOptions fromArguments(int argc, const char* const* argv, WindowOptions defaults) {
        for (int i = 1; i < argc; ++i) {
            std::string_view arg = argv[i] ? argv[i] : "";
            if (arg == "--fullscreen") defaults.fullscreen = true;
            if (arg == "--headless") defaults.headless = true;
        }
        return defaults;
    }
};

} // namespace tribolan
