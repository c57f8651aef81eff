// The program's mixer: it comes from the sound module beside the program, loaded at the
// first sound played, so that SDL2_mixer and its libraries cost nothing at start-up.
// Without the module the game goes on silently.

#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/LazyAudio.h"
#include "platform/audio/MixerAudio.h"
#include "platform/log/TraceLog.h"
#include "platform/modules/RuntimeModule.h"

namespace tribolan {
namespace {

constexpr const char* kModuleName = "tribolan-audio.so";

std::unique_ptr<AudioBackend> loadMixerModule(std::string& error) {
    auto make = reinterpret_cast<TribolanMakeMixerAudio>(
        RuntimeModule::programEntry(kModuleName, TRIBOLAN_AUDIO_ENTRY, error));
    if (!make) return nullptr;
    std::unique_ptr<AudioBackend> mixer(make());
    if (!mixer) {
        error = std::string(kModuleName) + " made no mixer";
        return nullptr;
    }
    TraceLog::write(std::string("Audio: mixer loaded from ") + kModuleName);
    return mixer;
}

} // namespace

std::unique_ptr<AudioBackend> makeMixerAudio() {
    return std::make_unique<LazyAudio>(&loadMixerModule);
}

void preloadMixerAudio() {
    RuntimeModule::preload(kModuleName);
}

} // namespace tribolan
