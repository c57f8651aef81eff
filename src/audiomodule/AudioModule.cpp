// The sound module's entry point (see AudioModuleApi.h).

#include "audiomodule/SdlMixerAudio.h"
#include "platform/audio/AudioModuleApi.h"

extern "C" __attribute__((visibility("default"))) tribolan::AudioBackend*
tribolan_make_mixer_audio() {
    return new tribolan::SdlMixerAudio();
}
