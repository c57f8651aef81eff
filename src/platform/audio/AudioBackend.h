#pragma once
// AudioBackend: the sound mixer as the game sees it. Sounds are registered by name
// (from a file or from bytes) and played on channels: every play() gets a fresh
// channel id that is never reused, so a stale id held by a controller is harmless.
// Completion notices are delivered on the main thread, from poll(), which the main
// loop calls once per frame. A stopped sound sends no completion notice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tribolan {

class AudioBackend {
public:
    /// Called once when a sound has played to its end, with the channel it played on.
    using CompletionHandler = std::function<void(int channel)>;

    /// Repeat counts for play(): 0 plays once, n plays n extra times, kForever loops.
    static constexpr int kForever = -1;

    virtual ~AudioBackend() = default;

    /// Registers a sound file under a name (replacing an earlier one of that name).
    /// False, with a log line, when the file does not exist.
    virtual bool loadSound(const std::string& name, const std::string& path) = 0;
    /// Registers a sound from encoded bytes (WAV, OGG, ...) under a name.
    virtual bool loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) = 0;
    /// True when a sound of that name has been registered.
    virtual bool hasSound(const std::string& name) const = 0;

    /// Starts a sound at a volume of 0..1 with the given repeat count and returns its
    /// channel id, or a negative number when it cannot play (unknown sound, undecodable
    /// file, no audio device); that failure is logged, never thrown. A long sound may
    /// begin a few frames later (it is decoded aside); if it then proves undecodable, that
    /// is logged and it ends at once, with its completion notice.
    virtual int play(const std::string& name, float volume, int loops = 0,
                     CompletionHandler onComplete = {}) = 0;
    /// Stops the sound on a channel; an unknown or finished channel is ignored.
    virtual void stop(int channel) = 0;
    /// Stops every sound.
    virtual void stopAll() = 0;
    /// Changes the volume (0..1) of a playing sound; an unknown channel is ignored.
    virtual void setVolume(int channel, float volume) = 0;
    /// True while the sound on that channel has not ended or been stopped.
    virtual bool isPlaying(int channel) const = 0;
    /// Scales every channel's volume (0..1), now and for later plays.
    virtual void setMasterVolume(float volume) = 0;

    /// Delivers the completion notices of sounds that ended since the last call.
    virtual void poll() = 0;
};

} // namespace tribolan
