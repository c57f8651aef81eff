#pragma once
// RecordingAudio: the sound backend of tests. Nothing is heard; every call is
// recorded with its sound name, volume and repeat count, and the channels behave
// like the mixer's: fresh ids per play, volumes that follow setVolume, stop without
// a completion notice. A sound plays until the test ends it with finish(); the
// notice then arrives in poll(), as it does from the real mixer.

#include "platform/audio/AudioBackend.h"

#include <map>
#include <optional>
#include <set>

namespace tribolan {

class RecordingAudio : public AudioBackend {
public:
    struct Call {
        enum class Kind { Play, Stop, StopAll, SetVolume, SetMasterVolume };
        Kind kind = Kind::Play;
        std::string name; ///< the sound (Play; Stop and SetVolume of a known channel)
        float volume = 0; ///< Play, SetVolume, SetMasterVolume
        int loops = 0;    ///< Play
        int channel = -1; ///< the channel played on (-1 for a refused play) or addressed
    };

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

    // --- driving the recorder ---

    /// Ends a playing sound as if it had played to its end; its notice comes in poll().
    void finish(int channel);
    /// With false, every play is refused (returns -1) as with no audio device.
    void setDeviceAvailable(bool available) { available_ = available; }

    // --- reading what happened ---

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// The Play calls of one sound (refused ones included), oldest first.
    std::vector<Call> playsOf(const std::string& name) const;
    /// The channels whose sounds are still playing, in the order they started.
    std::vector<int> playingChannels() const;
    /// The current volume of a playing channel.
    std::optional<float> volumeOf(int channel) const;
    /// The sound on a playing channel ("" for none).
    std::string soundOn(int channel) const;
    float masterVolume() const { return master_; }

private:
    struct Playing {
        std::string name;
        float volume = 0;
        CompletionHandler onComplete;
        bool ended = false; ///< finished, notice not yet delivered
    };

    std::set<std::string> sounds_;
    std::map<int, Playing> playing_;
    std::vector<int> finished_;
    std::vector<Call> calls_;
    float master_ = 1;
    bool available_ = true;
    int nextId_ = 1;
};

} // namespace tribolan
