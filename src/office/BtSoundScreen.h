#pragma once
// BtSoundScreen: one of the two sound switches (the music one, and BtSoundScreenEffect
// for the effects, which is the same class on another layout symbol). It holds two
// placed buttons, soundOn and soundOff, and shows the one that matches its state.
// A tap anywhere on the pair is a click on the switch itself (clicks bubble), so the
// owner listens for CLICK here and decides what the tap means.

#include "platform/display/Container.h"

namespace tribolan {

class BtSoundScreen : public Container {
public:
    /// The layout symbols of the two switches.
    static constexpr const char* kMusicSymbol = "BtSoundScreen";
    static constexpr const char* kEffectsSymbol = "BtSoundScreenEffect";
    /// Registers this class for both symbols (idempotent).
    static void registerClasses();

    /// Hides both pieces, then shows the matching one above the other.
    void setState(bool on);
    bool state() const { return on_; }

private:
    bool on_ = true;
};

using BtSoundScreenPtr = std::shared_ptr<BtSoundScreen>;

} // namespace tribolan
