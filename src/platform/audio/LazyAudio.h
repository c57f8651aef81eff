#pragma once
// LazyAudio: the game's sound, with the real mixer loaded only when the first sound
// plays. Until then it only keeps the sounds registered and the master volume, so a
// run that never plays a sound (and the start of every run, up to its first sound)
// does not load the mixer and its libraries at all. At the first play() it loads the
// mixer, hands it every sound registered so far and the master volume, and forwards
// every call from then on. When the mixer cannot be loaded it says so once in the log
// and the game goes on silently, as without an audio device: every play returns -1.

#include "platform/audio/AudioBackend.h"

#include <functional>
#include <map>
#include <memory>

namespace tribolan {

class LazyAudio : public AudioBackend {
public:
    /// Loads the real mixer; nullptr, with `error` saying why, when it cannot.
    using Loader = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;

    explicit LazyAudio(Loader load);

    bool loadSound(const std::string& name, const std::string& path) override;
    bool loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) override;
    bool hasSound(const std::string& name) const override;
    int play(const std::string& name, float volume, int loops = 0,
             CompletionHandler onComplete = {}) override;
    void stop(int channel) override;
    void stopAll() override;
    void setVolume(int channel, float volume) override;
    bool isPlaying(int channel) const override;
    void setMasterVolume(float volume) override;
    void poll() override;

    /// True once the real mixer is loaded.
    bool loaded() const { return backend_ != nullptr; }

private:
    /// A sound registered before the mixer was loaded: a file, or encoded bytes.
    struct Pending {
        std::string path;
        std::vector<uint8_t> bytes;
    };

    void keep(const std::string& name, Pending sound);
    /// Loads the mixer once and hands it what was kept; false when it is not there.
    bool ensureLoaded();

    Loader load_;
    bool tried_ = false;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, Pending> pending_;
    float master_ = 1;
};

} // namespace tribolan
