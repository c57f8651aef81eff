#include "audiomodule/SdlMixerAudio.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tribolan {

std::atomic<SdlMixerAudio*> SdlMixerAudio::instance_{nullptr};

namespace {

float clampVolume(float v) {
    if (!(v >= 0)) return 0; // also catches NaN
    return std::min(v, 1.0f);
}

} // namespace

SdlMixerAudio::SdlMixerAudio() {
    for (auto& owner : channelOwner_)
        owner.store(0);
}

SdlMixerAudio::~SdlMixerAudio() {
    closeDevice();
}

bool SdlMixerAudio::loadSound(const std::string& name, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        TraceLog::write("Audio: sound '" + name + "' not found at " + path);
        return false;
    }
    Sound sound;
    sound.path = path;
    if (sounds_.count(name)) stopSound(name);
    sounds_[name] = std::move(sound);
    return true;
}

bool SdlMixerAudio::loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) {
    if (bytes.empty()) {
        TraceLog::write("Audio: sound '" + name + "' has no bytes");
        return false;
    }
    Sound sound;
    sound.bytes = std::move(bytes);
    if (sounds_.count(name)) stopSound(name);
    sounds_[name] = std::move(sound);
    return true;
}

bool SdlMixerAudio::hasSound(const std::string& name) const {
    return sounds_.count(name) > 0;
}

void SdlMixerAudio::stopSound(const std::string& name) {
    std::vector<int> ids;
    for (const auto& [id, p] : playing_)
        if (p.name == name) ids.push_back(id);
    for (int id : ids)
        stop(id);
    auto it = sounds_.find(name);
    if (it != sounds_.end() && it->second.chunk) {
        Mix_FreeChunk(it->second.chunk);
        it->second.chunk = nullptr;
    }
}

bool SdlMixerAudio::ensureOpen() {
    if (open_) return true;
    if (openFailed_) return false;
    openFailed_ = true; // until proven otherwise; failures are logged once
    SdlMixerAudio* expected = nullptr;
    if (!instance_.compare_exchange_strong(expected, this)) {
        TraceLog::write("Audio: another mixer is already open; sounds are off");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        TraceLog::write(std::string("Audio: no audio device (") + SDL_GetError() +
                        "); sounds are off");
        instance_.store(nullptr);
        return false;
    }
    initedAudio_ = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // optional codecs; WAV needs none
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        TraceLog::write(std::string("Audio: cannot open the audio device (") + Mix_GetError() +
                        "); sounds are off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedAudio_ = false;
        instance_.store(nullptr);
        return false;
    }
    Mix_AllocateChannels(kMixerChannels);
    Mix_ChannelFinished(&SdlMixerAudio::channelFinished);
    open_ = true;
    openFailed_ = false;
    return true;
}

void SdlMixerAudio::closeDevice() {
    if (open_) {
        for (auto& owner : channelOwner_)
            owner.store(0);
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        playing_.clear();
        for (auto& [name, sound] : sounds_) {
            if (sound.chunk) Mix_FreeChunk(sound.chunk);
            sound.chunk = nullptr;
        }
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
        instance_.store(nullptr);
    }
    if (initedAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedAudio_ = false;
    }
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& name) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        TraceLog::write("Audio: no sound named '" + name + "'");
        return nullptr;
    }
    Sound& sound = it->second;
    if (sound.chunk || sound.failed) return sound.chunk;
    if (!sound.path.empty()) {
        sound.chunk = Mix_LoadWAV(sound.path.c_str());
    } else {
        int size = static_cast<int>(sound.bytes.size());
        SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), size);
        sound.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!sound.chunk) {
        sound.failed = true;
        TraceLog::write("Audio: cannot decode sound '" + name + "' (" + Mix_GetError() + ")");
        return nullptr;
    }
    sound.bytes.clear();
    sound.bytes.shrink_to_fit();
    return sound.chunk;
}

int SdlMixerAudio::freeMixerChannel() const {
    std::array<bool, kMixerChannels> used{};
    for (const auto& [id, p] : playing_)
        used[p.mixerChannel] = true;
    for (int c = 0; c < kMixerChannels; ++c)
        if (!used[c] && Mix_Playing(c) == 0) return c;
    return -1;
}

void SdlMixerAudio::applyVolume(const Playing& p) const {
    float v = clampVolume(p.volume) * master_;
    Mix_Volume(p.mixerChannel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

int SdlMixerAudio::play(const std::string& name, float volume, int loops,
                        CompletionHandler onComplete) {
    if (!hasSound(name)) {
        // A missing asset is reported once, not at every tap that would play it.
        if (reportedUnknown_.insert(name).second)
            TraceLog::write("Audio: no sound named '" + name + "'");
        return -1;
    }
    if (!ensureOpen()) return -1;
    Mix_Chunk* chunk = chunkFor(name);
    if (!chunk) return -1;
    int c = freeMixerChannel();
    if (c < 0) {
        TraceLog::write("Audio: every mixer channel is busy; '" + name + "' not played");
        return -1;
    }
    int id = nextId_++;
    Playing p{name, c, volume, std::move(onComplete)};
    applyVolume(p);
    // The owner is set before the channel starts, so the audio thread can never see
    // this channel finish without knowing whose sound it was.
    channelOwner_[c].store(id);
    if (Mix_PlayChannel(c, chunk, loops < 0 ? -1 : loops) < 0) {
        channelOwner_[c].store(0);
        TraceLog::write("Audio: cannot play '" + name + "' (" + Mix_GetError() + ")");
        return -1;
    }
    playing_.emplace(id, std::move(p));
    return id;
}

void SdlMixerAudio::stop(int channel) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    int c = it->second.mixerChannel;
    playing_.erase(it);
    // Cleared first, so the halt's own finished callback queues nothing.
    channelOwner_[c].store(0);
    Mix_HaltChannel(c);
}

void SdlMixerAudio::stopAll() {
    if (!open_) return;
    for (auto& owner : channelOwner_)
        owner.store(0);
    playing_.clear();
    Mix_HaltChannel(-1);
}

void SdlMixerAudio::setVolume(int channel, float volume) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    it->second.volume = volume;
    applyVolume(it->second);
}

bool SdlMixerAudio::isPlaying(int channel) const {
    auto it = playing_.find(channel);
    return it != playing_.end() && channelOwner_[it->second.mixerChannel].load() == channel;
}

void SdlMixerAudio::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    for (const auto& [id, p] : playing_)
        applyVolume(p);
}

void SdlMixerAudio::poll() {
    std::vector<int> done;
    {
        std::lock_guard<std::mutex> lock(finishedMutex_);
        done.swap(finished_);
    }
    for (int id : done) {
        auto it = playing_.find(id);
        if (it == playing_.end()) continue; // stopped after it ended
        CompletionHandler handler = std::move(it->second.onComplete);
        playing_.erase(it);
        if (handler) handler(id);
    }
}

// Runs on SDL's audio thread (or inside Mix_HaltChannel): only queues.
void SdlMixerAudio::channelFinished(int mixerChannel) {
    SdlMixerAudio* self = instance_.load();
    if (!self || mixerChannel < 0 || mixerChannel >= kMixerChannels) return;
    int id = self->channelOwner_[mixerChannel].exchange(0);
    if (id <= 0) return;
    std::lock_guard<std::mutex> lock(self->finishedMutex_);
    self->finished_.push_back(id);
}

} // namespace tribolan
