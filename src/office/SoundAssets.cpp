/*
 * Builds asset paths and loads the fixed list of names into the audio backend, each under its bare
 * name, so callers play "BgHome" without folder or extension.
 */
#include "office/SoundAssets.h"

#include "platform/audio/AudioBackend.h"

namespace tribolan {

std::filesystem::path SoundAssets::file(const std::string& installDir, const std::string& name) {
    return std::filesystem::path(installDir) / kFolder / (name + ".ogg");
}

int SoundAssets::registerAll(AudioBackend& audio, const std::string& installDir) {
    int registered = 0;
    for (const char* name : kNames)
        if (audio.loadSound(name, file(installDir, name).string())) ++registered;
    return registered;
}

} // namespace tribolan
