#pragma once
// The one entry point of the sound module (tribolan-audio.so), which holds the mixer on
// SDL2_mixer and brings in its libraries (the codecs, fluidsynth, ...) when the program
// loads it, at the first sound played. It makes a new mixer, which the caller owns. The
// module uses the program's own platform code (the program exports its symbols), so it is
// only ever loaded by the program it was built with.

namespace tribolan {
class AudioBackend;
}

#define TRIBOLAN_AUDIO_ENTRY "tribolan_make_mixer_audio"
extern "C" {
using TribolanMakeMixerAudio = tribolan::AudioBackend* (*)();
}
