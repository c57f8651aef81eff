// The sound switches and the music through the screens of a real run: the home music
// from the login on, the switches on the login, the menu and the character choice,
// out of the way of a social login page and of the menu's popup, and the player's
// choices kept across a restart.

#include "E2eFlows.h"

#include "office/SoundController.h"
#include "platform/audio/RecordingAudio.h"

namespace tribolan::testing {
namespace {

constexpr const char* kMusicSwitch = "BtSoundScreen";
constexpr const char* kEffectsSwitch = "BtSoundScreenEffect";

SoundController& sound(GameHarness& h) {
    return dynamic_cast<SoundController&>(*h.state().soundControl);
}

/// The switch stands on the screen at the point the screen gives it.
::testing::AssertionResult switchesAt(GameHarness& h, const std::string& screen, Point p) {
    auto music = h.find(screen + "/" + kMusicSwitch);
    auto effects = h.find(screen + "/" + kEffectsSwitch);
    if (!music || !effects) return ::testing::AssertionFailure() << "no switches on " << screen;
    if (music->x != p.x || music->y != p.y || effects->x != p.x)
        return ::testing::AssertionFailure()
               << "music switch at " << music->x << "," << music->y << " on " << screen;
    return ::testing::AssertionSuccess();
}

TEST(SoundTest, TheHomeMusicPlaysFromTheLoginThroughTheMenu) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    auto plays = h.audio().playsOf("BgHome");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_TRUE(switchesAt(h, "LoginScreen", {737, 80}));
    EXPECT_TRUE(h.visible(std::string("LoginScreen/") + kMusicSwitch + "/soundOn"));

    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    EXPECT_TRUE(switchesAt(h, "InitialScreen", {1000, 340}));
    EXPECT_EQ(h.audio().playsOf("BgHome").size(), 1u) << "the menu keeps the music going";
    EXPECT_TRUE(h.audio().isPlaying(plays[0].channel));
    EXPECT_FALSE(h.audio().playsOf(SoundController::kClickSound).empty()) << "taps click";
}

TEST(SoundTest, TheSwitchesMakeWayForTheFacebookPageAndTheNewGamePopup) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    EXPECT_FALSE(h.visible(std::string("LoginScreen/") + kMusicSwitch));
    EXPECT_FALSE(h.visible(std::string("LoginScreen/") + kEffectsSwitch));
    auto view = h.webViews().last();
    ASSERT_TRUE(view);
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
    ASSERT_TRUE(h.tap("InitialScreen/popUpN/btReject")) << h.lastError();
    EXPECT_TRUE(h.visible(std::string("InitialScreen/") + kMusicSwitch));

    ASSERT_TRUE(h.tap("InitialScreen/btNewGame")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/popUpN"); }));
    ASSERT_TRUE(h.tap("InitialScreen/popUpN/btAccept")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("ChooseCharScreen"); }));
    EXPECT_TRUE(h.visible(std::string("ChooseCharScreen/") + kMusicSwitch));
    EXPECT_TRUE(h.visible(std::string("ChooseCharScreen/") + kEffectsSwitch));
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
    EXPECT_TRUE(h.audio().playsOf("BgHome").empty()) << "music stays off";
    EXPECT_TRUE(h.visible(std::string("InitialScreen/") + kMusicSwitch + "/soundOff"));

    ASSERT_TRUE(h.tap(std::string("InitialScreen/") + kMusicSwitch)) << h.lastError();
    EXPECT_EQ(h.audio().playsOf("BgHome").size(), 1u) << "on again: the screen's music";
}

} // namespace
} // namespace tribolan::testing
