#include "platform/audio/LazyAudio.h"

#include "platform/log/TraceLog.h"

#include <filesystem>

namespace tribolan {

LazyAudio::LazyAudio(Loader load) : load_(std::move(load)) {}

bool LazyAudio::loadSound(const std::string& name, const std::string& path) {
    if (backend_) return backend_->loadSound(name, path);
    // Checked now, as the mixer does, so that a missing file is reported when it is
    // registered and not at the first sound.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        TraceLog::write("Audio: sound '" + name + "' not found at " + path);
        return false;
    }
    keep(name, Pending{path, {}});
    return true;
}

bool LazyAudio::loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) {
    if (backend_) return backend_->loadSoundBytes(name, std::move(bytes));
    if (bytes.empty()) {
        TraceLog::write("Audio: sound '" + name + "' has no bytes");
        return false;
    }
    keep(name, Pending{{}, std::move(bytes)});
    return true;
}

void LazyAudio::keep(const std::string& name, Pending sound) {
    // Without a mixer the name is all that is needed (hasSound); the bytes would only
    // take memory.
    if (tried_) sound = Pending{};
    pending_[name] = std::move(sound);
}

bool LazyAudio::hasSound(const std::string& name) const {
    if (backend_) return backend_->hasSound(name);
    return pending_.count(name) > 0;
}

bool LazyAudio::ensureLoaded() {
    if (tried_) return backend_ != nullptr;
    tried_ = true;
    std::string error;
    backend_ = load_(error);
    load_ = nullptr;
    if (!backend_) {
        for (auto& [name, sound] : pending_)
            sound = Pending{};
        TraceLog::write("Audio: cannot load the sound mixer (" + error + "); sounds are off");
        return false;
    }
    for (auto& [name, sound] : pending_) {
        if (sound.path.empty())
            backend_->loadSoundBytes(name, std::move(sound.bytes));
        else
            backend_->loadSound(name, sound.path);
    }
    pending_.clear();
    backend_->setMasterVolume(master_);
    return true;
}

int LazyAudio::play(const std::string& name, float volume, int loops,
                    CompletionHandler onComplete) {
    if (!ensureLoaded()) return -1;
    return backend_->play(name, volume, loops, std::move(onComplete));
}

// Before the first play no sound has a channel: there is nothing to stop or change.
void LazyAudio::stop(int channel) {
    if (backend_) backend_->stop(channel);
}

void LazyAudio::stopAll() {
    if (backend_) backend_->stopAll();
}

void LazyAudio::setVolume(int channel, float volume) {
    if (backend_) backend_->setVolume(channel, volume);
}

bool LazyAudio::isPlaying(int channel) const {
    return backend_ && backend_->isPlaying(channel);
}

void LazyAudio::setMasterVolume(float volume) {
    master_ = volume;
    if (backend_) backend_->setMasterVolume(volume);
}

void LazyAudio::poll() {
    if (backend_) backend_->poll();
}

} // namespace tribolan
