/*
 * Gives the class registry a factory or a class for each office symbol. Factories of scripted and
 * pausing clips hold references into static tables, which stay valid after registration ends,
 * while the player factories carry a copied level number. Order matters for the level-3 door: the
 * script loop registers it as a plain scripted clip, and its own class must come after that to
 * replace it.
 */
#include "office/OfficeClipClasses.h"

#include "office/BossDoorLvl3.h"
#include "office/Estagiaria.h"
#include "office/FrameActionClip.h"
#include "office/MesaEstagiario.h"
#include "office/OfficeClipScripts.h"
#include "office/PausingClip.h"
#include "office/PlayerClip.h"
#include "office/PlayerDoorContainer.h"
#include "office/PlayerName.h"
#include "office/Porta147.h"
#include "platform/layout/ClassRegistry.h"

namespace tribolan {
namespace {

// The factory captures the script by reference, so it must be an entry of a lasting table and not
// a temporary. Clips built from the same symbol share one script.
void registerScripted(const std::string& symbol, const ClipScript& script) {
    ClassRegistry::add(symbol, [&script] { return std::make_shared<FrameActionClip>(script); });
}

void registerPlayers() {
    const std::pair<const char*, int> players[] = {{"playerF_244", 1}, {"playerM_244", 1},
                                                   {"playerF_488", 2}, {"playerM_391", 2},
                                                   {"playerF_599", 3}, {"playerM_599", 3}};
    for (const auto& [symbol, level] : players) {
        // Lambdas cannot capture structured bindings before C++20, so the level goes through a
        // plain local. It is captured by value because the factory runs after the loop has ended.
        const int lvl = level;
        ClassRegistry::add(symbol, [lvl] { return std::make_shared<PlayerClip>(lvl); });
    }
}

} // namespace

void OfficeClipClasses::registerClasses() {
    for (const auto& entry : OfficeClipScripts::byClass())
        registerScripted(entry.first, entry.second);
    // An alias is built with its target's script: playerEmailM_253 gets the one of
    // playerEmailF_253. The lookup by at() throws if the target has no script.
    for (const auto& alias : OfficeClipScripts::symbolAliases())
        registerScripted(alias.first, OfficeClipScripts::byClass().at(alias.second));
    for (const auto& entry : PausingClip::pauseTable()) {
        const PausingClip::Pauses& pauses = entry.second;
        ClassRegistry::add(entry.first,
                           [&pauses] { return std::make_shared<PausingClip>(pauses); });
    }
    registerPlayers();
    ClassRegistry::add<PlayerDoorContainer>("playerDoorF_516");
    ClassRegistry::add<PlayerDoorContainer>("playerDoorM_516");
    ClassRegistry::add<Estagiaria>("estagiaria_446");
    // Level 3's door has a script and operations: its own class takes the name over.
    ClassRegistry::add<BossDoorLvl3>("c1_triger_porta_chefe_781");
    ClassRegistry::add<Porta147>("Porta_147");
    ClassRegistry::add<MesaEstagiario>("Mesa_Estagiario_381");
    ClassRegistry::add<MesaEstagiario>("Mesa_Estagiario_381_L2");
    ClassRegistry::add<PlayerName>("PlayerName_283");
}

} // namespace tribolan
