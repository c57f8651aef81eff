#pragma once
// SoundAssets: the game's sound files, one Ogg Vorbis file per asset name in
// assets/sounds of the install folder (BgHome.ogg, ...). Their scores, the script that
// renders them and their credits live beside them.

#include <array>
#include <filesystem>
#include <string>

namespace tribolan {

class AudioBackend;

struct SoundAssets {
    static constexpr const char* kFolder = "assets/sounds";
    static constexpr std::array<const char*, 8> kNames = {
        "BgHome",    "GameLvl1",   "GameLvl2",   "ClickSound",
        "DoorSound", "EmailSound", "PhoneSound", "AssistentSound",
    };

    /// The file of one asset under an install folder.
    static std::filesystem::path file(const std::string& installDir, const std::string& name);
    /// Registers every asset with the backend (a missing file is logged and skipped);
    /// returns how many were registered.
    static int registerAll(AudioBackend& audio, const std::string& installDir);
};

} // namespace tribolan
