/*
 * Keeps two records: calls_, a log of play, stop and volume calls, and playing_, the sounds by
 * channel. A sound ends in two steps: finish() marks its entry ended and queues the channel, then
 * poll() removes the entry and runs its handler. Between the two the entry still exists, but
 * isPlaying, volumeOf and playingChannels treat it as silent. stop and stopAll drop entries at
 * once, along with their handlers.
 */
#include "platform/audio/RecordingAudio.h"

namespace tribolan {

// The path is ignored, so a name registers even when no such file exists.
bool RecordingAudio::loadSound(const std::string& name, const std::string&) {
    sounds_.insert(name);
    return true;
}

bool RecordingAudio::loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) {
    if (bytes.empty()) return false;
    sounds_.insert(name);
    return true;
}

bool RecordingAudio::hasSound(const std::string& name) const {
    return sounds_.count(name) > 0;
}

int RecordingAudio::play(const std::string& name, float volume, int loops,
                         CompletionHandler onComplete) {
    // A refused play is still logged, with -1, and its handler is dropped without being called.
    int channel = -1;
    if (available_ && hasSound(name)) {
        // Ids are not reused: after play gives 1 and stop(1), the next play gives 2, so a stale id
        // cannot reach a newer sound.
        channel = nextId_++;
        playing_.emplace(channel, Playing{name, volume, std::move(onComplete)});
    }
    calls_.push_back({Call::Kind::Play, name, volume, loops, channel});
    return channel;
}

void RecordingAudio::stop(int channel) {
    // Read before the erase below, which would lose the name; an unknown channel is logged with an
    // empty one.
    std::string name = soundOn(channel);
    calls_.push_back({Call::Kind::Stop, name, 0, 0, channel});
    playing_.erase(channel);
}

void RecordingAudio::stopAll() {
    calls_.push_back({Call::Kind::StopAll, "", 0, 0, -1});
    // finished_ may still hold channels dropped here; poll() skips them.
    playing_.clear();
}

void RecordingAudio::setVolume(int channel, float volume) {
    std::string name = soundOn(channel);
    calls_.push_back({Call::Kind::SetVolume, name, volume, 0, channel});
    auto it = playing_.find(channel);
    if (it != playing_.end() && !it->second.ended) it->second.volume = volume;
}

bool RecordingAudio::isPlaying(int channel) const {
    auto it = playing_.find(channel);
    return it != playing_.end() && !it->second.ended;
}

void RecordingAudio::setMasterVolume(float volume) {
    calls_.push_back({Call::Kind::SetMasterVolume, "", volume, 0, -1});
    master_ = volume;
}

void RecordingAudio::finish(int channel) {
    auto it = playing_.find(channel);
    // A second finish() before poll() must not queue the channel again.
    if (it == playing_.end() || it->second.ended) return;
    it->second.ended = true;
    finished_.push_back(channel);
}

void RecordingAudio::poll() {
    std::vector<int> done;
    // A handler may call finish(), which appends to finished_; the swap keeps that out of the
    // loop, so such a notice waits for the next poll().
    done.swap(finished_);
    for (int channel : done) {
        auto it = playing_.find(channel);
        if (it == playing_.end()) continue; // stopped after it ended
        // Moved out and erased before the call, so a handler can play or stop sounds freely and
        // already finds its own channel gone.
        CompletionHandler handler = std::move(it->second.onComplete);
        playing_.erase(it);
        if (handler) handler(channel);
    }
}

std::vector<RecordingAudio::Call> RecordingAudio::playsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.kind == Call::Kind::Play && c.name == name) out.push_back(c);
    return out;
}

std::vector<int> RecordingAudio::playingChannels() const {
    std::vector<int> out;
    for (const auto& [channel, p] : playing_)
        if (!p.ended) out.push_back(channel);
    return out; // ids grow with each play, so map order is start order
}

std::optional<float> RecordingAudio::volumeOf(int channel) const {
    auto it = playing_.find(channel);
    if (it == playing_.end() || it->second.ended) return std::nullopt;
    return it->second.volume;
}

std::string RecordingAudio::soundOn(int channel) const {
    auto it = playing_.find(channel);
    return it == playing_.end() ? std::string() : it->second.name;
}

} // namespace tribolan
