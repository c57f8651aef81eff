#pragma once
// SdlMixerAudio: the game's sound on SDL2_mixer. The audio device is opened on the
// first play, not at construction, so a run that never plays a sound never touches
// the device; when it cannot be opened the failure is logged once and every play
// returns -1. Registered sounds are decoded on their first play and kept. A long one (a
// piece of music) is decoded on a worker: its play waits, as a play that has not begun
// (playing, with its volume kept), and starts at the poll that finds it decoded; one that
// then cannot be decoded is logged and ends at once, with its completion notice.
//
// Channel ids handed out are play ids, never reused; each maps to one mixer channel
// for as long as its sound lasts. SDL_mixer reports a finished channel from its
// audio thread: that callback only queues the play id, and poll() delivers the
// notices on the main thread. Only one instance may own the mixer at a time.
//
// It is the only code that uses SDL2_mixer. The program loads it from its sound module
// (tribolan-audio.so) at the first sound played; tests and benchmarks link it in.

#include "platform/audio/AudioBackend.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <future>
#include <map>
#include <mutex>
#include <set>

struct Mix_Chunk;

namespace tribolan {

class SdlMixerAudio : public AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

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

    /// True once the audio device has been opened.
    bool deviceOpen() const { return open_; }

private:
    static constexpr int kMixerChannels = 32;
    /// Sounds this long (encoded) or longer are decoded on a worker: a few minutes of
    /// music take a tenth of a second, too long for a frame; effects take a millisecond.
    static constexpr size_t kDecodeAsideBytes = 64 * 1024;

    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    struct Sound {
        std::string path;              ///< the file, when registered from a file
        std::vector<uint8_t> bytes;    ///< the encoded sound, when registered from bytes
        Mix_Chunk* chunk = nullptr;    ///< decoded on first play
        bool failed = false;           ///< decoding failed once; not retried
        std::future<Decoded> decoding; ///< a long sound being decoded on a worker
    };
    struct Playing {
        std::string name;
        int mixerChannel = -1; ///< -1 while its sound is being decoded
        float volume = 1;
        int loops = 0;
        CompletionHandler onComplete;
    };
    enum class Readiness { Ready, Decoding, Failed };

    bool ensureOpen();
    /// Decodes the sound (in the frame when short, else on a worker) or says how far it is.
    Readiness prepare(const std::string& name, Sound& sound);
    void finishDecoding(const std::string& name, Sound& sound, Decoded decoded);
    static Decoded decode(const Sound& sound);
    /// Starts a play on a free mixer channel; false (logged) when it cannot.
    bool start(int id, Playing& p, Mix_Chunk* chunk);
    /// Starts the plays whose sound has been decoded since; ends those that cannot play.
    void startWaitingPlays(std::vector<int>& ended);
    int freeMixerChannel() const;
    void applyVolume(const Playing& p) const;
    void closeDevice();
    /// Stops every play of a sound and frees its decoded chunk (before it is replaced).
    void stopSound(const std::string& name);
    static void channelFinished(int mixerChannel);

    bool open_ = false;
    bool openFailed_ = false;
    bool initedAudio_ = false;
    float master_ = 1;
    int nextId_ = 1;
    std::map<std::string, Sound> sounds_;
    std::map<int, Playing> playing_;
    std::set<std::string> reportedUnknown_; ///< unknown names already logged once

    // Shared with the audio thread.
    std::array<std::atomic<int>, kMixerChannels> channelOwner_{}; ///< play id per channel
    std::mutex finishedMutex_;
    std::vector<int> finished_;

    static std::atomic<SdlMixerAudio*> instance_;
};

} // namespace tribolan
