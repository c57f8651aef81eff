/*
 * Reads and writes the two sound switches through the shared database controller. The controller
 * is fetched again on each call, so a database opened later is picked up by the next load or save.
 */
#include "office/DbSoundChoiceStore.h"

#include "core/Singleton.h"
#include "storage/DbController.h"

#include <nlohmann/json.hpp>

namespace tribolan {

namespace {

// A stored value that is not a boolean (edited by hand, say) reads as on.
bool readSwitch(DbController& db, const char* name) {
    // The callback changes this local only for a boolean: a stored false gives off, while a stored
    // 0 or "false" string leaves it on.
    bool on = true;
    db.getSetting(name, [&on](const nlohmann::json& value) {
        if (value.is_boolean()) on = value.get<bool>();
    });
    return on;
}

} // namespace

SoundChoices DbSoundChoiceStore::load() {
    SoundChoices choices;
    auto db = Singleton::getInstance().dbControl;
    if (!db || !db->isOpen()) return choices;
    choices.music = readSwitch(*db, kMusicSetting);
    choices.effects = readSwitch(*db, kEffectsSetting);
    return choices;
}

void DbSoundChoiceStore::save(const SoundChoices& choices) {
    auto db = Singleton::getInstance().dbControl;
    if (!db || !db->isOpen()) return;
    db->setSetting(kMusicSetting, choices.music);
    db->setSetting(kEffectsSetting, choices.effects);
}

} // namespace tribolan
