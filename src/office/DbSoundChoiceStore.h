#pragma once
// DbSoundChoiceStore: the sound switches as application settings of the local
// database ("SOUND_MUSIC", "SOUND_EFFECTS", JSON booleans), beside FIRST_GAME. Without
// a database (not opened yet, or failed) both read as on and nothing is stored.

#include "office/SoundChoiceStore.h"

namespace tribolan {

class DbSoundChoiceStore : public SoundChoiceStore {
public:
    static constexpr const char* kMusicSetting = "SOUND_MUSIC";
    static constexpr const char* kEffectsSetting = "SOUND_EFFECTS";

    SoundChoices load() override;
    void save(const SoundChoices& choices) override;
};

} // namespace tribolan
