// The sound switches and the music through the screens of a real run: the home music
// from the login on, the switches on the login, the menu and the character choice,
// out of the way of a social login page and of the menu's popup, and the player's
// choices kept across a restart.

#include "E2eFlows.h"

#include "office/SoundController.h"
#include "platform/audio/RecordingAudio.h"

namespace tribolan::testing {
namespace {

// The tests play a whole game through GameHarness and judge the sound from two sides: the switch
// clips found in the screens, and the plays and channels that the recording audio keeps. The
// helpers below tie these together: one reaches the controller, one checks where the switches
// stand, and one reduces the playing channels to a single music name. A test builds its own
// harness, walks to a screen with the shared flows, and waits with runUntil before it looks,
// because the screens it waits for are not there straight after a tap.
constexpr const char* kMusicSwitch = "BtSoundScreen";
constexpr const char* kEffectsSwitch = "BtSoundScreenEffect";

// The cast is to a reference, so a controller of another type throws std::bad_cast here instead of
// giving a null to follow. Call it again after a restart rather than keeping the reference, as the
// restart test does.
SoundController& sound(GameHarness& h) {
    return dynamic_cast<SoundController&>(*h.state().soundControl);
}

/// The switch stands on the screen at the point the screen gives it.
::testing::AssertionResult switchesAt(GameHarness& h, const std::string& screen, Point p) {
    auto music = h.find(screen + "/" + kMusicSwitch);
    auto effects = h.find(screen + "/" + kEffectsSwitch);
    if (!music || !effects) return ::testing::AssertionFailure() << "no switches on " << screen;
    // The switches stand in one column, so both must match x, while y is compared for the music
    // switch alone. The comparison is exact, which suits the whole-number positions passed in.
    if (music->x != p.x || music->y != p.y || effects->x != p.x)
        return ::testing::AssertionFailure()
               << "music switch at " << music->x << "," << music->y << " on " << screen;
    return ::testing::AssertionSuccess();
}

TEST(SoundTest, TheHomeMusicPlaysFromTheLoginThroughTheMenu) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    // This is a copy of the plays so far. Its first entry keeps the channel on which the login's
    // music began, and the checks below ask about that same channel on later screens.
    auto plays = h.audio().playsOf("BgHome");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_TRUE(switchesAt(h, "LoginScreen", {737, 80}));
    EXPECT_TRUE(h.visible(std::string("LoginScreen/") + kMusicSwitch + "/soundOn"));

    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    EXPECT_TRUE(switchesAt(h, "InitialScreen", {1000, 340}));
    // The count and the channel check belong together: a restart of the music would add a second
    // play, and a stop would leave the first channel silent.
    EXPECT_EQ(h.audio().playsOf("BgHome").size(), 1u) << "the menu keeps the music going";
    EXPECT_TRUE(h.audio().isPlaying(plays[0].channel));
    EXPECT_FALSE(h.audio().playsOf(SoundController::kClickSound).empty()) << "taps click";

    // The instructions carry no switches and make no click; the music goes on.
    ASSERT_TRUE(h.tap("InitialScreen/btInstruction")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InstructionScreen"); }));
    // The count is taken once the instructions are open, so a click from the tap that opened them
    // is already in it and cannot be mistaken for one made by closing.
    const size_t clicks = h.audio().playsOf(SoundController::kClickSound).size();
    ASSERT_TRUE(h.tap("InstructionScreen/btClose")) << h.lastError();
    EXPECT_EQ(h.audio().playsOf(SoundController::kClickSound).size(), clicks);
    EXPECT_TRUE(h.audio().isPlaying(plays[0].channel));
    // Here find is used instead of visible, because the switch must be absent from this screen and
    // not just hidden on it.
    EXPECT_FALSE(h.find(std::string("InstructionScreen/") + kMusicSwitch));
}

TEST(SoundTest, TheSwitchesMakeWayForTheFacebookPageAndTheNewGamePopup) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    EXPECT_FALSE(h.visible(std::string("LoginScreen/") + kMusicSwitch));
    EXPECT_FALSE(h.visible(std::string("LoginScreen/") + kEffectsSwitch));
    auto view = h.webViews().last();
    ASSERT_TRUE(view);
    // The switches are already hidden by the tap. They must stay hidden after the view has
    // reported a visit and the game has had a frame to respond to it.
    view->visitRequested();
    h.frames(1);
    EXPECT_FALSE(h.visible(std::string("LoginScreen/") + kMusicSwitch)) << "the page is open";
    ASSERT_TRUE(h.tap("LoginScreen/closeWebView")) << h.lastError();
    EXPECT_TRUE(h.visible(std::string("LoginScreen/") + kMusicSwitch))
        << "back with the page closed";

    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); }));
    EXPECT_FALSE(h.visible(std::string("InitialScreen/") + kMusicSwitch));
    // The popup is gone through twice. Rejecting stays on the menu and must bring the music switch
    // back; accepting, below, leaves for the character choice, which must show both switches.
    ASSERT_TRUE(h.tap("InitialScreen/popUpN/btReject")) << h.lastError();
    EXPECT_TRUE(h.visible(std::string("InitialScreen/") + kMusicSwitch));

    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); }));
    ASSERT_TRUE(h.tap("InitialScreen/popUpN/btAccept")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("ChooseCharScreen"); }));
    EXPECT_TRUE(h.visible(std::string("ChooseCharScreen/") + kMusicSwitch));
    EXPECT_TRUE(h.visible(std::string("ChooseCharScreen/") + kEffectsSwitch));
}

/// The one music piece playing now ("" for none, "?" for more than one).
std::string musicPlaying(GameHarness& h) {
    std::string found;
    for (int channel : h.audio().playingChannels()) {
        const std::string name = h.audio().soundOn(channel);
        // Effects such as clicks may sound at the same moment, so names other than the three music
        // pieces are passed over.
        if (name != "BgHome" && name != "GameLvl1" && name != "GameLvl2") continue;
        // Once a name is held, a further piece turns the result into "?", and it stays so. BgHome
        // and GameLvl1 sounding together give "?", as do two channels of the same piece, so
        // comparing with one name also proves that nothing overlaps.
        found = found.empty() ? name : "?";
    }
    return found;
}

TEST(SoundTest, EachLevelPlaysItsMusicAndTheMenusKeepWhatPlays) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(playNewGame(h));
    EXPECT_EQ(musicPlaying(h), "BgHome");
    EXPECT_TRUE(switchesAt(h, "CategoryScreen", {1140, 500}));

    struct Step {
        int level;
        const char* music;
    };
    for (const Step& step : {Step{1, "GameLvl1"}, Step{2, "GameLvl2"}, Step{3, "GameLvl1"}}) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        if (step.level > 1) {
            // Leaving the level before may have put the score popup over the menu. It is closed
            // when present, so that the tap on btContinue can reach its button.
            if (h.visible("PopUpScore")) ASSERT_TRUE(h.tap("PopUpScore/btOk"));
            // The level is written straight into the player's row, so btContinue leads to the
            // wanted level without the one before it having to be won.
            h.query("UPDATE PLAYER SET PLEVEL = ? WHERE ID = ?", {step.level, h.state().playerId});
            ASSERT_TRUE(h.tap("InitialScreen/btContinue")) << h.lastError();
            ASSERT_TRUE(h.runUntil([&] { return categoryShown(h); }));
        }
        // Level 3 uses the piece of level 1 again, so its play from level 1 is already on record.
        // Counting from here shows that the level started it afresh.
        const size_t before = h.audio().playsOf(step.music).size();
        ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return levelShown(h, step.level); }));
        const std::string screen = "GameLvl" + std::to_string(step.level) + "Screen";
        EXPECT_EQ(musicPlaying(h), step.music);
        EXPECT_EQ(h.audio().playsOf(step.music).size(), before + 1) << "from its start";
        EXPECT_TRUE(switchesAt(h, screen, {1060, 510}));

        ASSERT_TRUE(h.tap(screen + "/btBack")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return menuIdle(h); }));
        EXPECT_EQ(musicPlaying(h), step.music) << "back in the menu the level's music goes on";
    }
}

TEST(SoundTest, AWaitingCaseSoundsItsChannel) {
    // The order is that of the channel numbers, since the number callShowing returns is the index
    // into this array.
    const char* assets[] = {"DoorSound", "EmailSound", "PhoneSound", "AssistentSound"};
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));
    int channel = -1;
    // The condition also stores the channel. It is negative while no call shows, and the ASSERT
    // leaves the test on a timeout, so the array below is not indexed with -1.
    ASSERT_TRUE(
        h.runUntil([&] { return (channel = callShowing(h, "GameLvl1Screen")) >= 0; }, 60000));
    auto plays = h.audio().playsOf(assets[channel]);
    ASSERT_EQ(plays.size(), 1u) << assets[channel];
    EXPECT_TRUE(h.audio().isPlaying(plays[0].channel));
    EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
}

TEST(SoundTest, TheSwitchesAreReadBackAfterARestart) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(h.tap(std::string("InitialScreen/") + kMusicSwitch)) << h.lastError();
    EXPECT_FALSE(sound(h).canPlay());

    h.restart();
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "the saved login";
    EXPECT_FALSE(sound(h).canPlay());
    EXPECT_TRUE(sound(h).canPlayEffect());
    // BgHome started at the login before the restart, so an empty list means that the record
    // covers the restarted game alone and that nothing started the music in it.
    EXPECT_TRUE(h.audio().playsOf("BgHome").empty()) << "music stays off";
    EXPECT_TRUE(h.visible(std::string("InitialScreen/") + kMusicSwitch + "/soundOff"));

    ASSERT_TRUE(h.tap(std::string("InitialScreen/") + kMusicSwitch)) << h.lastError();
    // Switching on must start the music at once, without waiting for a change of screen.
    EXPECT_EQ(h.audio().playsOf("BgHome").size(), 1u) << "on again: the screen's music";
}

} // namespace
} // namespace tribolan::testing
