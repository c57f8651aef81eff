#include "audiomodule/SdlMixerAudio.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

using namespace tribolan;

namespace {

// A valid WAV of silence: 16-bit mono. Played with loops = forever, so it cannot end
// while a test looks at it (the dummy driver plays in real time).
std::vector<uint8_t> silentWav(uint32_t samples) {
    auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t rate = 22050, dataBytes = samples * 2;
    std::vector<uint8_t> b;
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<uint8_t>(c));
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<uint8_t>(c));
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<uint8_t>(c));
    put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
    }
};

TEST_F(SdlMixerAudioTest, MissingFileIsLoggedAndPlayReturnsMinusOne) {
    SdlMixerAudio audio;
    EXPECT_FALSE(audio.loadSound("DoorSound", "assets/sounds/no-such-door.ogg"));
    EXPECT_TRUE(TraceLog::capturedContains("no-such-door.ogg"));
    EXPECT_LT(audio.play("DoorSound", 1.0f), 0);
    EXPECT_LT(audio.play("DoorSound", 1.0f), 0);
    EXPECT_FALSE(audio.deviceOpen()); // nothing playable: the device is never opened
    audio.stop(-1);
    audio.stopAll();
    audio.poll();
}

TEST_F(SdlMixerAudioTest, UndecodableBytesAreReportedOnceAndNeverPlay) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.loadSoundBytes("ClickSound", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}));
    EXPECT_LT(audio.play("ClickSound", 1.0f), 0);
    EXPECT_LT(audio.play("ClickSound", 1.0f), 0);
    int reports = 0;
    for (const auto& line : TraceLog::captured())
        if (line.find("cannot decode sound 'ClickSound'") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(SdlMixerAudioTest, PlaysOnFreshChannelsAndStopSendsNoCompletion) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.loadSoundBytes("PhoneSound", silentWav(2205)));
    int completions = 0;
    int first = audio.play("PhoneSound", 1.0f, AudioBackend::kForever, [&](int) { ++completions; });
    int second =
        audio.play("PhoneSound", 0.5f, AudioBackend::kForever, [&](int) { ++completions; });
    ASSERT_GE(first, 0) << "dummy audio driver should be available";
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio.isPlaying(first));
    audio.setVolume(first, 0.0f);
    audio.setMasterVolume(0.5f);

    audio.stop(first);
    EXPECT_FALSE(audio.isPlaying(first));
    EXPECT_TRUE(audio.isPlaying(second));
    int third = audio.play("PhoneSound", 1.0f, AudioBackend::kForever);
    EXPECT_NE(third, first); // ids are never reused, even on a freed mixer channel
    audio.stop(first);       // a stale id does not touch the new sound
    EXPECT_TRUE(audio.isPlaying(third));

    audio.stopAll();
    EXPECT_FALSE(audio.isPlaying(second));
    EXPECT_FALSE(audio.isPlaying(third));
    audio.poll();
    EXPECT_EQ(completions, 0);
}

/// Polls the mixer until `done` holds (a long sound is decoded on a worker), for at most 10 s.
bool pollUntil(SdlMixerAudio& audio, const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        audio.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Music is long: decoded in the frame it would stop the game for a tenth of a second.
TEST_F(SdlMixerAudioTest, ALongSoundIsDecodedAsideAndStartsWhenReady) {
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.loadSoundBytes("BgHome", silentWav(60000))); // 120 KB
    ASSERT_TRUE(audio.loadSoundBytes("Broken", std::vector<uint8_t>(100000, 'x')));
    int completions = 0;
    int music = audio.play("BgHome", 0.6f, AudioBackend::kForever, [&](int) { ++completions; });
    ASSERT_GE(music, 0) << "dummy audio driver should be available";
    EXPECT_TRUE(audio.isPlaying(music)) << "a play waiting for its sound counts as playing";
    ASSERT_TRUE(pollUntil(audio, [] { return Mix_Playing(-1) == 1; }));
    EXPECT_TRUE(audio.isPlaying(music));
    audio.stop(music);

    // Stopped before its sound is decoded: it never plays and sends no notice.
    ASSERT_TRUE(audio.loadSoundBytes("BgHome", silentWav(60001)));
    int stopped = audio.play("BgHome", 0.6f, AudioBackend::kForever, [&](int) { ++completions; });
    ASSERT_GE(stopped, 0);
    audio.stop(stopped);
    EXPECT_FALSE(audio.isPlaying(stopped));

    // A long sound that cannot be decoded is logged and ends at once, with its notice.
    int broken = audio.play("Broken", 1.0f, 0, [&](int) { ++completions; });
    ASSERT_GE(broken, 0);
    ASSERT_TRUE(pollUntil(audio, [&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(audio.isPlaying(broken));
    EXPECT_TRUE(TraceLog::capturedContains("cannot decode sound 'Broken'"));
    EXPECT_LT(audio.play("Broken", 1.0f), 0) << "known to be broken now";
    audio.poll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(SdlMixerAudioTest, NoAudioDeviceIsLoggedAndPlayReturnsMinusOne) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already started in this process";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.loadSoundBytes("PhoneSound", silentWav(64)));
    EXPECT_LT(audio.play("PhoneSound", 1.0f), 0);
    EXPECT_LT(audio.play("PhoneSound", 1.0f), 0);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(TraceLog::capturedContains("Audio: no audio device"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
