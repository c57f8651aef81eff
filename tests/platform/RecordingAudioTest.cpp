#include "platform/audio/RecordingAudio.h"

#include <gtest/gtest.h>

using namespace tribolan;
using Kind = RecordingAudio::Call::Kind;

namespace {

class RecordingAudioTest : public ::testing::Test {
protected:
    // play() refuses names that have not been loaded, so the sounds the tests play are loaded
    // first.
    void SetUp() override {
        audio.loadSound("PhoneSound", "assets/sounds/phone.ogg");
        audio.loadSound("GameLvl1", "assets/sounds/lvl1.ogg");
    }
    RecordingAudio audio;
};

TEST_F(RecordingAudioTest, RecordsPlaysWithVolumeAndRepeatsOnFreshChannels) {
    int ring = audio.play("PhoneSound", 1.0f, 4);
    int music = audio.play("GameLvl1", 0.6f, 0);
    // A volume of zero still counts as playing and takes a channel.
    int ringAgain = audio.play("PhoneSound", 0.0f, 4);

    EXPECT_GE(ring, 0);
    EXPECT_NE(ring, music);
    EXPECT_NE(ringAgain, ring);
    // Filtered by name, so the music started between the two rings is left out.
    auto rings = audio.playsOf("PhoneSound");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_FLOAT_EQ(rings[0].volume, 1.0f);
    EXPECT_EQ(rings[0].loops, 4);
    EXPECT_EQ(rings[1].channel, ringAgain);
    // Channels are listed in the order they were started.
    EXPECT_EQ(audio.playingChannels(), (std::vector<int>{ring, music, ringAgain}));
}

TEST_F(RecordingAudioTest, VolumeFollowsSetVolumeAndStopEndsOnlyThatChannel) {
    int ring = audio.play("PhoneSound", 1.0f, 4);
    int music = audio.play("GameLvl1", 0.6f);
    audio.setVolume(ring, 0.0f);
    EXPECT_EQ(audio.volumeOf(ring), 0.0f);
    EXPECT_EQ(audio.volumeOf(music), 0.6f);

    audio.stop(ring);
    EXPECT_FALSE(audio.isPlaying(ring));
    EXPECT_TRUE(audio.isPlaying(music));
    // A channel that no longer plays has no volume at all, which differs from the 0.0 set above.
    EXPECT_FALSE(audio.volumeOf(ring).has_value());
    const auto& last = audio.calls().back();
    EXPECT_EQ(last.kind, Kind::Stop);
    // stop() was given only a channel, yet its record carries the name of the sound that played
    // there.
    EXPECT_EQ(last.name, "PhoneSound");

    audio.stopAll();
    EXPECT_TRUE(audio.playingChannels().empty());
}

TEST_F(RecordingAudioTest, CompletionArrivesOnlyInPollAndOnlyOnce) {
    int completions = 0;
    // music is captured by reference and still unset while play() runs. That works because the
    // callback comes from poll(), after the assignment.
    int music = audio.play("GameLvl1", 0.6f, 0, [&](int channel) {
        EXPECT_EQ(channel, music);
        ++completions;
    });
    audio.finish(music);
    EXPECT_FALSE(audio.isPlaying(music)); // over at once, as the mixer's channel is
    EXPECT_EQ(completions, 0);
    audio.poll();
    EXPECT_EQ(completions, 1);
    // Finishing a channel that is already over must not queue a second completion.
    audio.finish(music);
    audio.poll();
    EXPECT_EQ(completions, 1);
}

TEST_F(RecordingAudioTest, MusicRestartedFromItsCompletionGetsANewChannel) {
    // The sound controller repeats its music this way: play again on completion.
    std::vector<int> channels;
    // A named std::function captured by reference lets the callback start the next round. It also
    // means that play() is called from inside poll(), which must cope with a new channel appearing
    // meanwhile.
    std::function<void()> start = [&] {
        channels.push_back(audio.play("GameLvl1", 0.6f, 0, [&](int) { start(); }));
    };
    start();
    audio.finish(channels.back());
    audio.poll();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_NE(channels[0], channels[1]);
    EXPECT_TRUE(audio.isPlaying(channels[1]));
    EXPECT_EQ(audio.playsOf("GameLvl1").size(), 2u);
}

TEST_F(RecordingAudioTest, StoppedSoundSendsNoCompletionEvenWhenItHadEnded) {
    int completions = 0;
    int a = audio.play("GameLvl1", 0.6f, 0, [&](int) { ++completions; });
    int b = audio.play("GameLvl1", 0.6f, 0, [&](int) { ++completions; });
    audio.finish(a);
    // The completion is already waiting here, so stop() has to withdraw it as well as end the
    // channel.
    audio.stop(a); // ended, then stopped before the frame's poll
    audio.stop(b);
    audio.poll();
    EXPECT_EQ(completions, 0);
}

TEST_F(RecordingAudioTest, RefusedPlaysReturnNegativeAndAreRecorded) {
    EXPECT_LT(audio.play("NotLoaded", 1.0f), 0);
    audio.setDeviceAvailable(false);
    EXPECT_LT(audio.play("PhoneSound", 1.0f, 4), 0);
    auto rings = audio.playsOf("PhoneSound");
    // The refused play is recorded all the same, with -1 as its channel.
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].channel, -1);
    EXPECT_TRUE(audio.playingChannels().empty());
    audio.stop(-1); // a controller stopping what never started
    audio.setVolume(-1, 1.0f);
    audio.poll();
}

} // namespace
