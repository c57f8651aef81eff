/*
 * Drives a SoundController through a SoundRig and judges it by the calls that reach a recording
 * audio backend. Events sent to the current screen start and stop the triggers, taps go through
 * the stage to the switches, and the backend then tells which channels play and how loud. The
 * fixture has already set up a level with its music, so that one play is counted in the tests.
 * Turning effects off mutes running triggers, while turning music off stops every sound.
 */
#include "core/Constants.h"
#include "office/SoundRig.h"

#include <gtest/gtest.h>

namespace tribolan::test {
namespace {

using Kind = RecordingAudio::Call::Kind;

class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = rig.makeScreen("level");
        // With both choices still on, setup starts the music at once, so each test begins with one
        // GameLvl1 play on record.
        rig.sound->setup(screen, {1060, 510}, "GameLvl1");
    }
    void send(const char* event) { screen->dispatchEvent(event); }
    // Looks at the latest play of the sound only. The result is optional, so comparing it with a
    // number also fails when the backend has no volume for that channel.
    std::optional<float> volumeOf(const std::string& sound) const {
        return rig.audio.volumeOf(rig.lastChannelOf(sound));
    }
    bool playing(const std::string& sound) const {
        return rig.audio.isPlaying(rig.lastChannelOf(sound));
    }

    SoundRig rig;
    std::shared_ptr<Container> screen;
};

TEST_F(SoundControllerTest, MusicPlaysFromItsStartAtSixTenthsWithoutEnd) {
    auto plays = rig.audio.playsOf("GameLvl1");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_EQ(plays[0].loops, AudioBackend::kForever);
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"GameLvl1"});
}

TEST_F(SoundControllerTest, OnlySetupChangesTheMusic) {
    // The menu, the category screen and the character choice
    // move the switches and keep whatever plays; each level starts its own music.
    auto menu = rig.makeScreen("menu");
    // changeScreen moves the switches and listeners but takes no music name, and the running play
    // must be the same one, hence the count of 1.
    rig.sound->changeScreen(menu, {1000, 340});
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"GameLvl1"});
    EXPECT_EQ(rig.audio.playsOf("GameLvl1").size(), 1u) << "not restarted";

    rig.sound->setup(rig.makeScreen("level2"), {1060, 510}, "GameLvl2");
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"GameLvl2"});
    rig.sound->setup(rig.makeScreen("level3"), {1060, 510}, "GameLvl1");
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"GameLvl1"});
    // One play from SetUp and one from here. GameLvl2 had replaced the first, so the same asset
    // has to be started anew.
    EXPECT_EQ(rig.audio.playsOf("GameLvl1").size(), 2u) << "level 3 starts it again";
}

TEST_F(SoundControllerTest, TheSwitchesStandAtThePointOneAboveTheOther) {
    auto music = rig.sound->btSound();
    auto effects = rig.sound->btSoundEffect();
    EXPECT_EQ(music->parent(), screen.get());
    EXPECT_EQ(effects->parent(), screen.get());
    EXPECT_FLOAT_EQ(music->x, 1060);
    EXPECT_FLOAT_EQ(music->y, 510);
    EXPECT_FLOAT_EQ(effects->x, 1060);
    // The effects switch is placed from the music switch's real bottom edge plus a gap of 3, so it
    // follows a change in the art's height.
    EXPECT_FLOAT_EQ(effects->y, music->bounds().bottom() + 3);
    EXPECT_LE(effects->bounds().bottom(), 720) << "on the stage";
}

TEST_F(SoundControllerTest, ATapClicksOnlyWithEffectsOn) {
    rig.tapScreen();
    EXPECT_EQ(rig.clicks(), 1u);
    EXPECT_FLOAT_EQ(rig.audio.playsOf(SoundController::kClickSound)[0].volume, 1.0f);

    // The order of switching and clicking decides the count: turning effects off is silent and
    // turning them on is heard, so the total goes 1, 1, 1, 2 through this test.
    rig.tapEffectsButton(); // off: the switch turns first, so no click
    EXPECT_EQ(rig.clicks(), 1u);
    rig.tapScreen();
    rig.tapMusicButton();
    EXPECT_EQ(rig.clicks(), 1u) << "no click while effects are off";

    rig.tapEffectsButton(); // on: followed by its click
    EXPECT_EQ(rig.clicks(), 2u);
}

TEST_F(SoundControllerTest, EachTriggerPlaysItsSoundTheRightNumberOfTimes) {
    struct Case {
        const char* start;
        const char* asset;
        int plays;
    };
    const Case cases[] = {
        {Constants::START_DOOR_SOUND, "DoorSound", 1},
        {Constants::START_EMAIL_SOUND, "EmailSound", 5},
        {Constants::START_PHONE_SOUND, "PhoneSound", 5},
        {Constants::START_MANAGER_SOUND, "AssistentSound", 2},
    };
    for (const Case& c : cases) {
        send(c.start);
        auto plays = rig.audio.playsOf(c.asset);
        ASSERT_EQ(plays.size(), 1u) << c.start;
        // The backend counts repeats after the first pass, so five rings are recorded as loops =
        // 4.
        EXPECT_EQ(plays[0].loops + 1, c.plays) << c.asset;
        EXPECT_FLOAT_EQ(plays[0].volume, 1.0f) << c.asset;
    }
    // Each trigger has a channel of its own and starting one does not cut off another, so the
    // music and the four cases all still play.
    EXPECT_EQ(rig.playingSounds().size(), 5u) << "music and four triggers at once";
}

TEST_F(SoundControllerTest, AStopEventStopsOnlyItsChannel) {
    send(Constants::START_DOOR_SOUND);
    send(Constants::START_PHONE_SOUND);
    send(Constants::STOP_PHONE_SOUND);
    EXPECT_FALSE(playing("PhoneSound"));
    EXPECT_TRUE(playing("DoorSound"));
    EXPECT_TRUE(playing("GameLvl1"));

    send(Constants::STOP_EMAIL_SOUND); // never started: nothing happens
    send(Constants::STOP_PHONE_SOUND); // already stopped
    EXPECT_EQ(rig.playingSounds(), (std::vector<std::string>{"GameLvl1", "DoorSound"}));
}

TEST_F(SoundControllerTest, ADoorCaseArrivingTwiceRingsOnceAndTheStopReachesTheLatest) {
    send(Constants::START_DOOR_SOUND);
    // Kept before the second start, because lastChannelOf moves on to the newest play and the
    // first channel could no longer be asked about.
    const int first = rig.lastChannelOf("DoorSound");
    send(Constants::START_DOOR_SOUND);
    EXPECT_FALSE(rig.audio.isPlaying(first));
    send(Constants::STOP_DOOR_SOUND);
    EXPECT_FALSE(playing("DoorSound"));
}

TEST_F(SoundControllerTest, StopAllSoundMutesTheTriggersWhichRunOn) {
    send(Constants::START_EMAIL_SOUND);
    send(Constants::START_MANAGER_SOUND);
    send(Constants::STOP_ALL_SOUND);
    EXPECT_TRUE(playing("EmailSound"));
    EXPECT_TRUE(playing("AssistentSound"));
    // Muted, not stopped: the channels keep running at volume 0, so they can become audible again
    // partway through.
    EXPECT_EQ(volumeOf("EmailSound"), 0.0f);
    EXPECT_EQ(volumeOf("AssistentSound"), 0.0f);
    EXPECT_EQ(volumeOf("GameLvl1"), 0.6f) << "the music is not a trigger";

    // What is checked here is the volume: the mute lasts until this call, which puts the triggers
    // back to 1.0.
    rig.sound->stopAllTriggers(); // the level's end: back to the effects volume
    EXPECT_EQ(volumeOf("EmailSound"), 1.0f);
    EXPECT_EQ(volumeOf("AssistentSound"), 1.0f);
}

TEST_F(SoundControllerTest, EffectsTurnedOnMakeASilentTriggerAudible) {
    rig.tapEffectsButton();
    // A trigger started with effects off still gets a channel, at volume 0. Skipping the play
    // instead would leave nothing to turn up when effects come back on during the call.
    send(Constants::START_PHONE_SOUND);
    ASSERT_TRUE(playing("PhoneSound")) << "a silent trigger still runs";
    EXPECT_EQ(volumeOf("PhoneSound"), 0.0f);
    rig.tapEffectsButton();
    EXPECT_EQ(volumeOf("PhoneSound"), 1.0f);
    rig.tapEffectsButton();
    EXPECT_EQ(volumeOf("PhoneSound"), 0.0f) << "off silences it at once";
    EXPECT_TRUE(playing("PhoneSound"));
    EXPECT_TRUE(playing("GameLvl1")) << "effects leave the music alone";
}

TEST_F(SoundControllerTest, MusicOffStopsEverySoundAndOnStartsTheScreensMusicAgain) {
    send(Constants::START_PHONE_SOUND);
    rig.tapMusicButton(); // its click comes after the switch has stopped every sound
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"ClickSound"})
        << "music off silences the triggers too";
    EXPECT_FALSE(rig.sound->btSound()->state());

    // With music off, setup still takes note of the new screen's music. The next tap on the switch
    // therefore starts GameLvl2 and not the level before it.
    rig.sound->setup(rig.makeScreen("level2"), {1060, 510}, "GameLvl2");
    EXPECT_TRUE(rig.audio.playsOf("GameLvl2").empty()) << "a level does not start it";
    rig.tapMusicButton();
    EXPECT_EQ(rig.audio.playsOf("GameLvl2").size(), 1u);
    EXPECT_TRUE(playing("GameLvl2"));
    EXPECT_TRUE(rig.sound->btSound()->state());
}

TEST_F(SoundControllerTest, TheButtonsSendTheirAnalyticsEvents) {
    rig.tapMusicButton();
    rig.tapMusicButton();
    rig.tapEffectsButton();
    std::vector<std::string> seen;
    for (const auto& r : rig.tracker.records())
        seen.push_back(r.category + "|" + r.action + "|" + r.label);
    // The label gives the state after the tap, so the first tap on a switch that was on reports
    // Desligado.
    EXPECT_EQ(seen, (std::vector<std::string>{"Game Android|Botão Música|Desligado",
                                              "Game Android|Botão Música|Ligado",
                                              "Game Android|Botão Efeitos|Desligado"}));
}

TEST_F(SoundControllerTest, BackgroundAndBackRestoreBothChoicesAndRestartTheMusic) {
    rig.tapEffectsButton(); // music on, effects off
    // A resumed play would keep its channel, so a different channel number after the return proves
    // that the music was started again.
    const int before = rig.lastChannelOf("GameLvl1");
    rig.sound->shutDownAllSound();
    EXPECT_TRUE(rig.playingSounds().empty());
    EXPECT_FALSE(rig.sound->canPlay());
    // The first call has already turned playing off. If this one remembered the choices again, it
    // would store that silent state and resetAllSound would bring back music as off.
    rig.sound->shutDownAllSound(); // a second notice changes nothing

    rig.sound->resetAllSound();
    EXPECT_TRUE(rig.sound->canPlay());
    EXPECT_FALSE(rig.sound->canPlayEffect());
    EXPECT_NE(rig.lastChannelOf("GameLvl1"), before) << "a fresh play: from its start";
    EXPECT_EQ(rig.playingSounds(), std::vector<std::string>{"GameLvl1"});
    EXPECT_TRUE(rig.sound->btSound()->state());
    EXPECT_FALSE(rig.sound->btSoundEffect()->state());
    rig.tapScreen();
    EXPECT_EQ(rig.clicks(), 0u);
}

TEST_F(SoundControllerTest, BackWithMusicOffKeepsItOff) {
    rig.tapMusicButton();
    rig.sound->shutDownAllSound();
    // The return restores the choice made before the background, not simply sound: music stays off
    // while effects, which were on, come back.
    rig.sound->resetAllSound();
    EXPECT_TRUE(rig.playingSounds().empty());
    EXPECT_TRUE(rig.sound->canPlayEffect());
    EXPECT_FALSE(rig.sound->btSound()->state());
}

TEST_F(SoundControllerTest, AnActivationWithoutABackgroundBeforeItChangesNothing) {
    rig.sound->resetAllSound();
    EXPECT_TRUE(rig.sound->canPlay());
    EXPECT_TRUE(rig.sound->canPlayEffect());
    // Still the single play from SetUp: without a shutdown before it, resetAllSound must not
    // restart music that is already running.
    EXPECT_EQ(rig.audio.playsOf("GameLvl1").size(), 1u);
}

TEST_F(SoundControllerTest, HiddenSwitchesTakeNoTaps) {
    rig.sound->hideSounds();
    EXPECT_FALSE(rig.sound->btSound()->visible);
    EXPECT_FALSE(rig.sound->btSoundEffect()->visible);
    // 28 units right of and below the point given to setup, where the music switch stands when
    // shown. If it still took taps, canPlay would turn false.
    rig.tapAt({1088, 538});
    EXPECT_TRUE(rig.sound->canPlay());
    rig.sound->showSounds();
    rig.tapMusicButton();
    EXPECT_FALSE(rig.sound->canPlay());
}

TEST_F(SoundControllerTest, AfterDisposeTheOldScreenIsNotHeard) {
    rig.sound->dispose();
    EXPECT_EQ(rig.sound->btSound()->parent(), nullptr);
    EXPECT_EQ(rig.sound->btSoundEffect()->parent(), nullptr);
    EXPECT_TRUE(rig.playingSounds().empty());
    // The old screen is still on the stage and receives this tap, so the missing click shows that
    // the controller has let go of its listeners.
    rig.tapScreen();
    send(Constants::START_DOOR_SOUND);
    EXPECT_EQ(rig.clicks(), 0u);
    EXPECT_TRUE(rig.audio.playsOf("DoorSound").empty());
}

TEST_F(SoundControllerTest, AMovedControllerHearsOnlyItsNewScreen) {
    auto menu = rig.makeScreen("menu");
    rig.sound->changeScreen(menu, {1000, 340});
    // send() goes to the fixture's first screen, which is still on the stage but no longer the
    // controller's.
    send(Constants::START_DOOR_SOUND);
    EXPECT_TRUE(rig.audio.playsOf("DoorSound").empty());
    rig.tapScreen(); // the menu is on top
    EXPECT_EQ(rig.clicks(), 1u);
    EXPECT_EQ(rig.sound->btSound()->parent(), menu.get());
}

TEST_F(SoundControllerTest, TheSwitchesReadBackAfterARestart) {
    rig.tapMusicButton();
    rig.tapEffectsButton();
    // Replaces the controller while the rig keeps the stored choices, so what is read below must
    // have been saved by the taps themselves.
    rig.restart();
    EXPECT_FALSE(rig.sound->canPlay());
    EXPECT_FALSE(rig.sound->canPlayEffect());
    EXPECT_FALSE(rig.sound->btSound()->state());
    EXPECT_FALSE(rig.sound->btSoundEffect()->state());
    rig.audio.clearCalls();
    rig.sound->setup(screen, {737, 80}, "BgHome");
    EXPECT_TRUE(rig.audio.playsOf("BgHome").empty());
}

// Uses no fixture, so no setup has run: the switches exist and show their state before the
// controller has any screen.
TEST(SoundControllerStartTest, TheFirstRunStartsWithBothOn) {
    SoundRig rig;
    EXPECT_TRUE(rig.sound->canPlay());
    EXPECT_TRUE(rig.sound->canPlayEffect());
    EXPECT_TRUE(rig.sound->btSound()->state());
    EXPECT_TRUE(rig.sound->btSoundEffect()->state());
}

} // namespace
} // namespace tribolan::test
