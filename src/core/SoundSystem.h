#pragma once
// SoundSystem: what the shell needs of the game's sound controller when the program
// goes to the background and comes back. The sound controller implements it.

namespace tribolan {

class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    /// Restores music and effects as the player last set them.
    virtual void resetAllSound() = 0;
    /// Silences everything (the program went to the background).
    virtual void shutDownAllSound() = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace tribolan
