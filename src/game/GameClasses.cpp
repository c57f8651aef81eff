#include "game/GameClasses.h"

#include "game/CountdownClock.h"
#include "platform/layout/ClassRegistry.h"

namespace tribolan {

void GameClasses::registerClasses() {
    ClassRegistry::add<CountdownClock>("CountdownClock");
}

} // namespace tribolan
