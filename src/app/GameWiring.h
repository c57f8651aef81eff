#pragma once
// GameWiring: connects the layers of the game for one run: the layout classes with
// behaviour, the screens the shell routes to, the local queries the shell and the
// session state use, the first download of the database controller, and the web
// service's server address.

#include "core/EngineHooks.h"
#include "core/ScreenFactories.h"

namespace tribolan {

class GameApp;

class GameWiring {
public:
    /// Registers layout classes and installs the data-layer hooks and the transport.
    static void install(GameApp& app);
    static ScreenFactories screens();
    static EngineHooks engineHooks();
};

} // namespace tribolan
