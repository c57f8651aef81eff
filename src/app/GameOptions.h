#pragma once
// GameOptions: how one run of the game is set up: folders, settings, window, clock and
// which backends it talks to (the real ones, or recorders and scripted ones for
// automation and tests).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tribolan {

struct GameOptions {
    std::string dataDir;      ///< empty: the platform's per-user data folder
    std::string installDir;   ///< empty: the folder of the program
    std::string settingsFile; ///< empty: "<data folder>/settings.json" when it exists
    std::string serverUrl;    ///< overrides the serverBaseUrl setting when set
    /// Settings given on top of the settings file (key, value).
    std::vector<std::pair<std::string, std::string>> settings;
    bool headless = false;
    bool fullscreen = false;
    std::optional<uint64_t> seed;
    /// Time moves only when the driver advances it (automation and tests).
    bool virtualClock = false;
    /// Recording audio, browser and analytics, and a scripted web view.
    bool testBackends = false;
    /// The layouts' art is rasterised ahead on a worker thread, a symbol a frame.
    bool prepareArt = false;
};

} // namespace tribolan
