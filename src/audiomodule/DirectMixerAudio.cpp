// The mixer linked in, for the tests and the benchmarks (the program loads it from its
// sound module instead).

#include "audiomodule/SdlMixerAudio.h"
#include "platform/audio/MixerAudio.h"

namespace tribolan {

std::unique_ptr<AudioBackend> makeMixerAudio() {
    return std::make_unique<SdlMixerAudio>();
}

void preloadMixerAudio() {}

} // namespace tribolan
