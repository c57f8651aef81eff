#pragma once
// ScreenFactories: how the shell makes each screen. The program installs the real
// controllers; tests install stand-ins, so the routing can be tested on its own.

#include "core/LevelController.h"
#include "core/ScreenController.h"

#include <functional>
#include <memory>

namespace tribolan {

class Engine;

struct ScreenFactories {
    using Make = std::function<std::shared_ptr<ScreenController>(Engine&)>;
    /// The splash screen: raises END_SPLASH_SCREEN when it has ended.
    std::function<DisplayObjectPtr(Engine&)> splash;
    Make login;
    Make menu;
    Make chooseChar;
    Make instructions;
    Make category;
    std::function<LevelControllerPtr(Engine&, const LevelSpec&)> level;
};

} // namespace tribolan
