/*
 * Drives LazyAudio with a loader that hands over a recording backend, checking when the loader
 * runs and what then reaches that backend. Tests that inspect the backend keep a raw pointer to it
 * before moving ownership into the loader, so the pointer must be read while the facade is still
 * alive. The fixture puts two real files on disk because registering a path checks for it before
 * any backend exists. Log capture is static state shared by the tests, so it is started and
 * stopped around each one.
 */
#include "platform/audio/LazyAudio.h"

#include "platform/audio/RecordingAudio.h"
#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace tribolan {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingAudio::Call::Kind;

/// The recording backend, also keeping how each sound was handed to it.
class RegisteringAudio : public RecordingAudio {
public:
    bool loadSound(const std::string& name, const std::string& path) override {
        registered.push_back(name + " file " + path);
        return RecordingAudio::loadSound(name, path);
    }
    bool loadSoundBytes(const std::string& name, std::vector<uint8_t> bytes) override {
        // The text must be built before the next line moves the bytes away. For "tick" under
        // ClickSound the entry reads "ClickSound bytes tick".
        registered.push_back(name + " bytes " + std::string(bytes.begin(), bytes.end()));
        return RecordingAudio::loadSoundBytes(name, std::move(bytes));
    }
    std::vector<std::string> registered;
};

// Copies the characters without a terminating null, so "click" becomes five bytes and turns back
// into the same text when recorded.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class LazyAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test registers it.
        std::ofstream(door_) << "door";
        std::ofstream(phone_) << "phone";
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
        fs::remove_all(dir_);
    }

    /// A facade whose loader hands over `backend` (counting its calls), or fails when
    /// `backend` is null.
    LazyAudio makeAudio(std::unique_ptr<AudioBackend> backend) {
        // A lambda holding the unique_ptr directly could not be copied. The shared holder makes it
        // copyable, and all copies refer to the same single backend.
        auto held = std::make_shared<std::unique_ptr<AudioBackend>>(std::move(backend));
        // Captures the fixture to count calls, so the returned facade must not outlive the test.
        return LazyAudio([this, held](std::string& error) {
            ++loads_;
            if (!*held) error = "tribolan-audio.so is not beside the program";
            // Moving out leaves the holder null, so a second call would report the error and
            // return null instead of a second backend.
            return std::move(*held);
        });
    }
    // Counts matching lines, not occurrences: a line containing the part twice still adds one.
    static int linesWith(const std::string& part) {
        int n = 0;
        for (const auto& line : TraceLog::captured())
            n += line.find(part) != std::string::npos;
        return n;
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    // This field must stay ahead of the two paths below, which are initialised from it.
    fs::path dir_ =
        fs::temp_directory_path() / ("tribolan-lazy-audio-" + std::to_string(::getpid()));
    std::string door_ = (dir_ / "door.ogg").string();
    std::string phone_ = (dir_ / "phone.ogg").string();
    int loads_ = 0;
};

TEST_F(LazyAudioTest, NothingIsLoadedUntilASoundPlays) {
    auto backend = std::make_unique<RecordingAudio>();
    RecordingAudio* real = backend.get();
    LazyAudio audio = makeAudio(std::move(backend));
    EXPECT_TRUE(audio.loadSound("DoorSound", door_));
    EXPECT_TRUE(audio.loadSoundBytes("ClickSound", bytesOf("click")));
    EXPECT_TRUE(audio.hasSound("DoorSound"));
    EXPECT_TRUE(audio.hasSound("ClickSound"));
    EXPECT_FALSE(audio.hasSound("PhoneSound"));
    // None of these calls needs a mixer, so they must leave the load count at zero.
    audio.setMasterVolume(0.5f);
    audio.setVolume(1, 0.2f);
    audio.stop(1);
    audio.stopAll();
    audio.poll();
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_EQ(loads_, 0);
    EXPECT_FALSE(audio.loaded());

    int channel = audio.play("DoorSound", 1.0f);
    EXPECT_EQ(loads_, 1);
    EXPECT_TRUE(audio.loaded());
    // The channel number given to the caller is one the backend itself recognises.
    EXPECT_TRUE(real->isPlaying(channel));
    audio.play("ClickSound", 1.0f);
    EXPECT_EQ(loads_, 1);
}

TEST_F(LazyAudioTest, SoundsRegisteredBeforeLoadingAndTheVolumeReachTheMixer) {
    auto backend = std::make_unique<RegisteringAudio>();
    RegisteringAudio* real = backend.get();
    LazyAudio audio = makeAudio(std::move(backend));
    audio.loadSound("DoorSound", door_);
    audio.loadSoundBytes("ClickSound", bytesOf("tick"));
    audio.loadSoundBytes("PhoneSound", bytesOf("ring")); // replaced by the file below
    audio.loadSound("PhoneSound", phone_);
    audio.loadSound("EmailSound", door_);
    audio.loadSoundBytes("EmailSound", bytesOf("chime")); // replaces the file
    audio.setMasterVolume(0.8f);
    // Set twice before loading; just the last value, 0.25, is passed on, as a single call.
    audio.setMasterVolume(0.25f);

    audio.play("PhoneSound", 0.6f);
    // Six registrations under four names leave four entries, the later one winning for each
    // repeated name. The list is in sorted order because the recorded one is sorted before
    // comparing, so the order of handing over is left open.
    std::vector<std::string> expected{"ClickSound bytes tick", "DoorSound file " + door_,
                                      "EmailSound bytes chime", "PhoneSound file " + phone_};
    std::sort(real->registered.begin(), real->registered.end());
    EXPECT_EQ(real->registered, expected);
    EXPECT_FLOAT_EQ(real->masterVolume(), 0.25f);
    // The mixer had every sound and the volume before the first play reached it.
    ASSERT_EQ(real->calls().size(), 2u);
    EXPECT_EQ(real->calls()[0].kind, Kind::SetMasterVolume);
    EXPECT_EQ(real->calls()[1].kind, Kind::Play);
}

TEST_F(LazyAudioTest, OnceLoadedEveryCallIsForwarded) {
    auto backend = std::make_unique<RegisteringAudio>();
    RegisteringAudio* real = backend.get();
    LazyAudio audio = makeAudio(std::move(backend));
    audio.loadSound("GameLvl1", door_);
    std::vector<int> completed;
    // This first play brings the backend in; the registration after it goes straight through.
    int music = audio.play("GameLvl1", 0.6f, AudioBackend::kForever);
    EXPECT_TRUE(audio.loadSoundBytes("PhoneSound", bytesOf("ring")));
    EXPECT_EQ(real->registered.back(), "PhoneSound bytes ring");
    EXPECT_TRUE(audio.hasSound("PhoneSound"));
    int ring = audio.play("PhoneSound", 1.0f, 4, [&](int c) { completed.push_back(c); });
    auto plays = real->playsOf("GameLvl1");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_EQ(plays[0].loops, AudioBackend::kForever);
    EXPECT_EQ(real->playsOf("PhoneSound")[0].loops, 4);
    // Empties the call log so the list checked at the end starts here. The channels keep playing.
    real->clearCalls();

    audio.setVolume(ring, 0.0f);
    EXPECT_EQ(real->volumeOf(ring), 0.0f);
    audio.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(real->masterVolume(), 0.5f);
    EXPECT_TRUE(audio.isPlaying(ring));
    real->finish(ring);
    EXPECT_TRUE(completed.empty()); // notices come from poll(), as from the mixer
    audio.poll();
    EXPECT_EQ(completed, std::vector<int>{ring});
    EXPECT_FALSE(audio.isPlaying(ring));
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));
    audio.stopAll();

    // Polling and asking whether a channel plays leave no entry, so four calls remain and index 2
    // is the stop of the music channel.
    auto calls = real->calls();
    std::vector<Kind> kinds;
    for (const auto& call : calls)
        kinds.push_back(call.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::SetVolume, Kind::SetMasterVolume, Kind::Stop,
                                        Kind::StopAll}));
    EXPECT_EQ(calls[2].channel, music);
}

TEST_F(LazyAudioTest, WithoutTheMixerTheGameGoesOnSilentlyAfterOneLogLine) {
    // A null backend makes the loader fill in its error text, which must appear in parentheses in
    // the log line below.
    LazyAudio audio = makeAudio(nullptr);
    audio.loadSound("DoorSound", door_);
    audio.setMasterVolume(0.5f);
    int completions = 0;
    // A failed play returns a negative channel and drops its completion callback: the count is
    // still zero after the later poll.
    EXPECT_LT(audio.play("DoorSound", 1.0f, 0, [&](int) { ++completions; }), 0);
    EXPECT_LT(audio.play("DoorSound", 1.0f), 0);
    EXPECT_EQ(loads_, 1); // not tried again at every sound
    EXPECT_FALSE(audio.loaded());
    EXPECT_EQ(linesWith("Audio: cannot load the sound mixer (tribolan-audio.so is not beside "
                        "the program); sounds are off"),
              1);

    // Registering still works (the shell asks hasSound), and nothing else breaks.
    EXPECT_TRUE(audio.loadSoundBytes("ClickSound", bytesOf("tick")));
    EXPECT_TRUE(audio.hasSound("ClickSound"));
    EXPECT_TRUE(audio.hasSound("DoorSound"));
    EXPECT_LT(audio.play("ClickSound", 1.0f), 0);
    audio.setVolume(-1, 0.0f);
    audio.stop(-1);
    audio.stopAll();
    audio.poll();
    EXPECT_FALSE(audio.isPlaying(-1));
    EXPECT_EQ(completions, 0);
    // Matching the bare prefix also rules out any other audio message from the calls since the
    // first failure.
    EXPECT_EQ(linesWith("Audio:"), 1);
}

TEST_F(LazyAudioTest, AMissingFileOrNoBytesIsRefusedWhenRegistered) {
    struct Case {
        const char* what;
        std::function<bool(LazyAudio&)> registerSound;
        const char* logged;
    };
    const std::string missing = (dir_ / "no-such-door.ogg").string();
    // The folder case uses a path that exists, so a plain existence check would wrongly accept it.
    const std::vector<Case> cases{
        {"missing file", [&](LazyAudio& a) { return a.loadSound("DoorSound", missing); },
         "Audio: sound 'DoorSound' not found at "},
        {"a folder", [&](LazyAudio& a) { return a.loadSound("DoorSound", dir_.string()); },
         "Audio: sound 'DoorSound' not found at "},
        {"no bytes", [](LazyAudio& a) { return a.loadSoundBytes("DoorSound", {}); },
         "Audio: sound 'DoorSound' has no bytes"},
    };
    for (const auto& c : cases) {
        // Starts a fresh capture for each case. The first two expect the same message, so with a
        // shared log the second would count two.
        TraceLog::startCapture();
        auto backend = std::make_unique<RegisteringAudio>();
        RegisteringAudio* real = backend.get();
        LazyAudio audio = makeAudio(std::move(backend));
        EXPECT_FALSE(c.registerSound(audio)) << c.what;
        EXPECT_FALSE(audio.hasSound("DoorSound")) << c.what;
        EXPECT_EQ(linesWith(c.logged), 1) << c.what;
        EXPECT_LT(audio.play("DoorSound", 1.0f), 0) << c.what;
        // A refused sound must not reach the backend, even after an attempt to play it.
        EXPECT_TRUE(real->registered.empty()) << c.what;
    }
}

} // namespace
} // namespace tribolan
