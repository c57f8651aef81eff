/*
 * Registers the level screens and the ranking box by symbol name, then has the office clips' own
 * list add theirs, before a layout using these names is built.
 */
#include "game/LevelScreenClasses.h"

#include "game/GameLvl1Screen.h"
#include "game/GameLvl2Screen.h"
#include "game/GameLvl3Screen.h"
#include "game/RankingBox.h"
#include "office/OfficeClipClasses.h"
#include "platform/layout/ClassRegistry.h"

namespace tribolan {

void LevelScreenClasses::registerClasses() {
    ClassRegistry::add<GameLvl1Screen>("GameLvl1Screen");
    ClassRegistry::add<GameLvl2Screen>("GameLvl2Screen");
    ClassRegistry::add<GameLvl3Screen>("GameLvl3Screen");
    ClassRegistry::add<RankingBox>("RankingBox");
    OfficeClipClasses::registerClasses();
}

} // namespace tribolan
