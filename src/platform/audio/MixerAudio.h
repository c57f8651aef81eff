#pragma once
// makeMixerAudio: where the game's sound mixer comes from. The mixer uses SDL2_mixer,
// whose libraries (codecs, fluidsynth, jack, ...) cost milliseconds and megabytes at
// start-up although no sound plays before the first frame. The program keeps it in its
// sound module, loaded at the first sound played; tests and benchmarks link it in. Each
// links one of the two definitions of this function.

#include "platform/audio/AudioBackend.h"

#include <memory>

namespace tribolan {

/// The SDL_mixer mixer, or in the program a stand-in that loads it at the first sound
/// (silent, with a log line, when the sound module cannot be loaded). Never nullptr.
std::unique_ptr<AudioBackend> makeMixerAudio();
/// Loads the sound module ahead of the first sound, on any thread (nothing to do where the
/// mixer is linked in).
void preloadMixerAudio();

} // namespace tribolan
