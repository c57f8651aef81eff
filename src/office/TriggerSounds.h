#pragma once
// TriggerSounds: the sounds that announce a waiting case, one per channel (door,
// e-mail, phone, manager): a knock once, a chime five times, a ring five times, the
// manager's call twice. Each channel remembers the play it started last, so its stop
// stops that one; a new start replaces (and stops) the earlier one. All four follow one volume: a
// trigger muted while it plays keeps running silently and becomes audible again when
// the volume comes back before it ends.

#include <array>
#include <string>

namespace tribolan {

class AudioBackend;

class TriggerSounds {
public:
    struct Trigger {
        const char* asset;
        int plays; ///< times in a row
    };
    /// Indexed by channel (door 0, e-mail 1, phone 2, manager 3).
    static constexpr std::array<Trigger, 4> kTriggers = {{
        {"DoorSound", 1},
        {"EmailSound", 5},
        {"PhoneSound", 5},
        {"AssistentSound", 2},
    }};

    explicit TriggerSounds(AudioBackend& audio) : audio_(audio) {}

    /// Starts the channel's sound at the given volume (0..1), in place of an earlier one.
    void start(int channel, float volume);
    /// Stops the channel's recorded sound; nothing when none was started.
    void stop(int channel);
    /// Sets the volume of the four channels' sounds (those still playing change at once).
    void setVolume(float volume);

private:
    static bool valid(int channel) { return channel >= 0 && channel < int(kTriggers.size()); }

    AudioBackend& audio_;
    std::array<int, 4> playing_{-1, -1, -1, -1}; ///< the backend's play ids
};

} // namespace tribolan
