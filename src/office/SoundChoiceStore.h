#pragma once
// SoundChoiceStore: where the player's two sound switches are kept between runs.
// A choice never stored reads as on.

namespace tribolan {

struct SoundChoices {
    bool music = true;
    bool effects = true;
};

class SoundChoiceStore {
public:
    virtual ~SoundChoiceStore() = default;
    /// The stored choices; on for any that was never stored or cannot be read.
    virtual SoundChoices load() = 0;
    virtual void save(const SoundChoices& choices) = 0;
};

} // namespace tribolan
