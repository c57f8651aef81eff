/*
 * Plays named sounds through SDL_mixer, opening the audio device at the first play of a known
 * sound. Loading only notes a path or keeps the bytes; prepare decodes them when a play needs
 * them, large ones on another thread. A play is known by an id of its own, kept in playing_ with
 * its mixer channel, or -1 while its sound is decoding. The audio thread only queues the ids of
 * ended sounds, so poll must be called regularly: it starts the waiting plays and calls the
 * completion handlers.
 */
#include "audiomodule/SdlMixerAudio.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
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
    // 0 marks a channel that belongs to no play.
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
    // Stopping first waits for a decoding under way, which still reads the old entry, and frees
    // its chunk before the entry is overwritten.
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
    // stop erases from playing_, so the ids are gathered before any of them is stopped.
    std::vector<int> ids;
    for (const auto& [id, p] : playing_)
        if (p.name == name) ids.push_back(id);
    for (int id : ids)
        stop(id);
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    // get blocks until the decoding thread is done; its chunk has to be taken over here to be
    // freed below.
    if (it->second.decoding.valid()) it->second.chunk = it->second.decoding.get().chunk;
    if (it->second.chunk) {
        Mix_FreeChunk(it->second.chunk);
        it->second.chunk = nullptr;
    }
}

bool SdlMixerAudio::ensureOpen() {
    if (open_) return true;
    if (openFailed_) return false;
    // Each early return below leaves this set, so later plays give up at once instead of trying
    // the device again.
    openFailed_ = true; // until proven otherwise; failures are logged once
    SdlMixerAudio* expected = nullptr;
    // The finished callback finds its mixer through instance_, so only one object at a time may
    // hold the device.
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
        // With the owners cleared, the callbacks set off by the halt queue nothing, and the
        // handlers of the plays cut off here are dropped uncalled.
        for (auto& owner : channelOwner_)
            owner.store(0);
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        playing_.clear();
        for (auto& [name, sound] : sounds_) {
            // Mix_LoadWAV needs the open device, so running decodings are waited for before
            // Mix_CloseAudio.
            if (sound.decoding.valid()) sound.chunk = sound.decoding.get().chunk;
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

// May run on a second thread, so it reads only the path and bytes of the sound and hands back its
// result instead of storing it.
SdlMixerAudio::Decoded SdlMixerAudio::decode(const Sound& sound) {
    Decoded decoded;
    if (!sound.path.empty()) {
        decoded.chunk = Mix_LoadWAV(sound.path.c_str());
    } else {
        int size = static_cast<int>(sound.bytes.size());
        SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), size);
        decoded.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    // SDL keeps its error text per thread, so it is fetched here, on the thread that failed.
    if (!decoded.chunk) decoded.error = Mix_GetError();
    return decoded;
}

void SdlMixerAudio::finishDecoding(const std::string& name, Sound& sound, Decoded decoded) {
    sound.chunk = decoded.chunk;
    if (!sound.chunk) {
        sound.failed = true;
        TraceLog::write("Audio: cannot decode sound '" + name + "' (" + decoded.error + ")");
    }
    // The chunk holds the decoded samples, so the encoded bytes are no longer needed. They may go
    // only now, as decode reads them in place.
    sound.bytes.clear();
    sound.bytes.shrink_to_fit();
}

// Moves a sound one step on without waiting for a decoding thread. A failure sticks until the
// sound is loaded again, so a broken one is logged once and not decoded at every play.
SdlMixerAudio::Readiness SdlMixerAudio::prepare(const std::string& name, Sound& sound) {
    if (!sound.chunk && !sound.failed) {
        if (sound.decoding.valid()) {
            if (sound.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return Readiness::Decoding;
            finishDecoding(name, sound, sound.decoding.get());
        } else {
            std::error_code ec;
            const size_t size = sound.path.empty() ? sound.bytes.size()
                                                   : std::filesystem::file_size(sound.path, ec);
            // If the file's size cannot be read, decoding is tried right here and settles the
            // outcome at once.
            if (ec || size < kDecodeAsideBytes) {
                finishDecoding(name, sound, decode(sound));
            } else {
                // The sound is not replaced nor freed before this is done (both wait for it).
                sound.decoding = std::async(std::launch::async, [&sound] { return decode(sound); });
                return Readiness::Decoding;
            }
        }
    }
    return sound.chunk ? Readiness::Ready : Readiness::Failed;
}

// A channel whose sound has ended stays taken until poll removes its entry. If it were reused
// earlier, stop with the old id would halt the new sound.
int SdlMixerAudio::freeMixerChannel() const {
    std::array<bool, kMixerChannels> used{};
    for (const auto& [id, p] : playing_)
        if (p.mixerChannel >= 0) used[p.mixerChannel] = true;
    for (int c = 0; c < kMixerChannels; ++c)
        if (!used[c] && Mix_Playing(c) == 0) return c;
    return -1;
}

void SdlMixerAudio::applyVolume(const Playing& p) const {
    if (p.mixerChannel < 0) return; // applied when it starts
    // SDL_mixer's scale ends at 128: a volume of 0.5 under a master of 0.5 gives 0.25, set as 32.
    float v = clampVolume(p.volume) * master_;
    Mix_Volume(p.mixerChannel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

// Returns the play's id, or -1 when nothing will play, in which case the handler is not called. If
// the sound is still decoding the id is given out already, and a later failure to start reaches
// the handler through poll.
int SdlMixerAudio::play(const std::string& name, float volume, int loops,
                        CompletionHandler onComplete) {
    auto sound = sounds_.find(name);
    if (sound == sounds_.end()) {
        // A missing asset is reported once, not at every tap that would play it.
        if (reportedUnknown_.insert(name).second)
            TraceLog::write("Audio: no sound named '" + name + "'");
        return -1;
    }
    if (!ensureOpen()) return -1;
    const Readiness readiness = prepare(name, sound->second);
    if (readiness == Readiness::Failed) return -1;
    int id = nextId_++;
    Playing p{name, -1, volume, loops, std::move(onComplete)};
    // Even a sound that ends before its entry is added is not lost, as its id stays queued until
    // the next poll.
    if (readiness == Readiness::Ready && !start(id, p, sound->second.chunk)) return -1;
    playing_.emplace(id, std::move(p));
    return id;
}

bool SdlMixerAudio::start(int id, Playing& p, Mix_Chunk* chunk) {
    int c = freeMixerChannel();
    if (c < 0) {
        TraceLog::write("Audio: every mixer channel is busy; '" + p.name + "' not played");
        return false;
    }
    p.mixerChannel = c;
    applyVolume(p);
    // The owner is set before the channel starts, so the audio thread can never see
    // this channel finish without knowing whose sound it was.
    channelOwner_[c].store(id);
    // The loop count is of repeats: 0 plays once, 2 plays three times, and any negative number
    // goes on until stopped.
    if (Mix_PlayChannel(c, chunk, p.loops < 0 ? -1 : p.loops) < 0) {
        channelOwner_[c].store(0);
        p.mixerChannel = -1;
        TraceLog::write("Audio: cannot play '" + p.name + "' (" + Mix_GetError() + ")");
        return false;
    }
    return true;
}

void SdlMixerAudio::startWaitingPlays(std::vector<int>& ended) {
    for (auto& [id, p] : playing_) {
        if (p.mixerChannel >= 0) continue;
        // Entries of sounds_ are replaced but not erased here, so the name of a waiting play is
        // still found.
        Sound& sound = sounds_.at(p.name);
        const Readiness readiness = prepare(p.name, sound);
        if (readiness == Readiness::Decoding) continue;
        // The id is only noted, since poll erases the entry after this loop over playing_ is over.
        if (readiness == Readiness::Failed || !start(id, p, sound.chunk)) ended.push_back(id);
    }
}

void SdlMixerAudio::stop(int channel) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    int c = it->second.mixerChannel;
    // The completion handler goes with the entry: a stopped play does not report its end.
    playing_.erase(it);
    if (c < 0) return; // its sound was still being decoded
    // Cleared first, so the halt's own finished callback queues nothing.
    channelOwner_[c].store(0);
    Mix_HaltChannel(c);
}

void SdlMixerAudio::stopAll() {
    // Plays exist only once the device is open. Those waiting for a decoding are dropped too,
    // while the decoding itself runs on for a later play.
    if (!open_) return;
    for (auto& owner : channelOwner_)
        owner.store(0);
    playing_.clear();
    Mix_HaltChannel(-1);
}

void SdlMixerAudio::setVolume(int channel, float volume) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    // Kept even while the play waits for its sound; start then applies it.
    it->second.volume = volume;
    applyVolume(it->second);
}

bool SdlMixerAudio::isPlaying(int channel) const {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return false;
    const int c = it->second.mixerChannel;
    // The callback clears the owner when the sound ends, so this turns false even before poll has
    // removed the entry.
    return c < 0 || channelOwner_[c].load() == channel; // waiting for its sound: to begin
}

void SdlMixerAudio::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    for (const auto& [id, p] : playing_)
        applyVolume(p);
}

void SdlMixerAudio::poll() {
    std::vector<int> done;
    {
        // The lock covers just the swap, so the audio thread does not wait while handlers run.
        std::lock_guard<std::mutex> lock(finishedMutex_);
        done.swap(finished_);
    }
    startWaitingPlays(done);
    for (int id : done) {
        auto it = playing_.find(id);
        if (it == playing_.end()) continue; // stopped after it ended
        // The handler is taken out and the entry erased before the call, because the handler may
        // itself play or stop sounds and so change playing_.
        CompletionHandler handler = std::move(it->second.onComplete);
        playing_.erase(it);
        if (handler) handler(id);
    }
}

// Runs on SDL's audio thread (or inside Mix_HaltChannel): only queues.
void SdlMixerAudio::channelFinished(int mixerChannel) {
    SdlMixerAudio* self = instance_.load();
    if (!self || mixerChannel < 0 || mixerChannel >= kMixerChannels) return;
    // The exchange takes the id in one step, so an end is queued once at most; 0 means the play
    // was stopped on purpose.
    int id = self->channelOwner_[mixerChannel].exchange(0);
    if (id <= 0) return;
    std::lock_guard<std::mutex> lock(self->finishedMutex_);
    self->finished_.push_back(id);
}

} // namespace tribolan
