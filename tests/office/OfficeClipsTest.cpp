// The office's clips as the layouts build them: announcements on their frames and in
// their order, the second intern's pause and her stop, the level-2 door container's
// swap and re-announcement, the pausing ambient clips and the hammer, the level-3 door.

#include "core/Constants.h"
#include "game/LevelScreen.h"
#include "game/LevelScreenClasses.h"
#include "office/BossDoorLvl3.h"
#include "office/Estagiaria.h"
#include "office/PausingClip.h"
#include "office/PlayerDoorContainer.h"
#include "platform/display/Stage.h"
#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace tribolan::testing {
namespace {

using C = Constants;

class OfficeClipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LevelScreenClasses::registerClasses();
        // One library serves the whole suite: it is filled once here, read by each test through
        // place(), and deleted in TearDownTestSuite. The clip classes are registered before
        // anything is created from it.
        library_ = new LayoutLibrary();
        library_->loadFolder(std::string(TRIBOLAN_SOURCE_DIR) + "/assets/layouts");
        // The one pausing class no level draws.
        library_->loadSymbolsText(
            R"({"symbols": {"npc_1_bot_273": {"kind": "clip", "frames": 6}}})", "pausing.json");
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    // On failure this records the error and returns null without ending the test, so callers that
    // go on to use the clip should assert on it first.
    template <class T> std::shared_ptr<T> place(const std::string& symbol) {
        auto made = library_->createAs<T>(symbol);
        EXPECT_TRUE(made) << symbol;
        if (made) stage_->addChild(made);
        return made;
    }
    /// Records every event of `types` raised on the clip, with the frame it came on.
    void record(const std::shared_ptr<Clip>& clip, std::vector<std::string> types) {
        for (const std::string& type : types)
            log_ += clip->addEventListener(type, [this, clip, type](const Event&) {
                // The frame is read when the event arrives, not when the listener is added, and it
                // is the frame of the clip listened to, not of a child that may have caused the
                // event.
                heard_.push_back(type + "@" + std::to_string(clip->currentFrame()));
            });
    }
    // One step is 33 ms of virtual time. Timers that fall due run before the clips advance, so
    // waits can be counted in frames: 2500 ms is over on frame 76, since 75 x 33 = 2475 and 76 x
    // 33 = 2508.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.advance(33);
            scheduler_.update();
            stage_->enterFrame();
        }
    }

    static LayoutLibrary* library_;
    VirtualClock clock_;
    // Takes clock_ in its constructor, so clock_ has to stay declared above it.
    Scheduler scheduler_{clock_};
    ScriptedRandom random_{{0.0}};
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>();
    Subscriptions log_;
    std::vector<std::string> heard_;
};

LayoutLibrary* OfficeClipsTest::library_ = nullptr;

TEST_F(OfficeClipsTest, AWalkingColleagueAnnouncesOnItsFramesInTheTablesOrder) {
    struct Walk {
        const char* symbol;
        std::vector<std::string> heard;
    };
    // The order within one frame matters too. The first walk sends FORWARD_INTERN_BOSS before
    // CLOSE_DOOR_ANIM on frame 194, while the second sends the same pair the other way round on
    // frame 160, so sorting either list would break the comparison.
    for (const Walk& w :
         {Walk{"npc_indo_687",
               {"BOSS_CALL@34", "FORWARD_INTERN_TABLE@71", "OPEN_DOOR_ANIM@184",
                "FORWARD_INTERN_BOSS@194", "CLOSE_DOOR_ANIM@194", "END_ACTION_ANIMATION@210"}},
          Walk{"npc_indo_750",
               {"BOSS_CALL@34", "FORWARD_INTERN_TABLE@65", "OPEN_DOOR_ANIM@141",
                "CLOSE_DOOR_ANIM@160", "FORWARD_INTERN_BOSS@160", "END_ACTION_ANIMATION@183"}}}) {
        heard_.clear();
        auto walk = place<Clip>(w.symbol);
        record(walk, {C::BOSS_CALL, C::FORWARD_INTERN_TABLE, C::OPEN_DOOR_ANIM,
                      C::FORWARD_INTERN_BOSS, C::CLOSE_DOOR_ANIM, C::END_ACTION_ANIMATION});
        walk->gotoAndPlay(1);
        // Well past the longer walk's last announcement on frame 210, so a walk that looped
        // instead of stopping would still be playing at the check below.
        frames(260);
        EXPECT_EQ(heard_, w.heard) << w.symbol;
        EXPECT_FALSE(walk->isPlaying());
    }
}

TEST_F(OfficeClipsTest, TheDoorContainerSwapsToTheWalkAndReannouncesItsEndOncePerWalk) {
    auto container = place<PlayerDoorContainer>("playerDoorF_516");
    ASSERT_TRUE(container);
    auto walk = container->child<Clip>("playerDoor");
    auto phone = container->child<Clip>("atendendo_desligando");
    frames(1);
    EXPECT_FALSE(walk->visible);
    record(walk, {C::VIRAR_PARA_ESTAGIARIO});
    record(container, {C::END_ACTION_ANIMATION});
    // The second round catches state left over from the first: a listener added again by each
    // play_() would make the end arrive twice.
    for (int round = 0; round < 2; ++round) {
        heard_.clear();
        container->play_();
        EXPECT_TRUE(phone->visible);
        // Long enough for the phone clip to run out and hand over to the walk.
        frames(46);
        EXPECT_TRUE(walk->visible);
        EXPECT_FALSE(phone->visible);
        frames(120);
        // The two numbers come from different timelines. 71 is the walk's own frame, while the end
        // is raised on the container, which is itself on frame 1.
        EXPECT_EQ(heard_,
                  (std::vector<std::string>{"VIRAR_PARA_ESTAGIARIO@71", "END_ACTION_ANIMATION@1"}));
        // The container is left showing the walk, so the starting picture is put back by hand
        // before the next play_().
        walk->gotoAndStop(1);
        walk->visible = false;
        phone->visible = true;
    }
}

TEST_F(OfficeClipsTest, TheInternFinishesHerPendingAnimationWhenStoppedDuringHerPause) {
    auto intern = place<Estagiaria>("estagiaria_446");
    ASSERT_TRUE(intern);
    intern->attachTime(scheduler_, random_);
    record(intern, {C::END_ACTION_ANIMATION});
    intern->randomize_animation(); // r = 0: typing after 2500 ms
    EXPECT_TRUE(intern->waiting());
    // Clearing the flag does not cancel the pause already running. At 75 frames (2475 ms) nothing
    // has happened yet; the typing then starts, plays through and announces its end once.
    intern->canRunAnimation = false;
    frames(75);
    EXPECT_TRUE(heard_.empty());
    frames(30);
    EXPECT_EQ(heard_.size(), 1u);
    auto typing = intern->child<Clip>("teclando");
    // The finished animation stays in view, rewound to its first frame, so she does not vanish
    // when stopped.
    EXPECT_TRUE(typing->visible);
    EXPECT_EQ(typing->currentFrame(), 1);
    EXPECT_FALSE(typing->isPlaying());
    // 200 frames are 6600 ms, more than twice the pause, so a newly drawn animation would have had
    // time to start and end.
    frames(200); // and no new animation is drawn
    EXPECT_EQ(heard_.size(), 1u);
    EXPECT_FALSE(intern->waiting());
}

TEST_F(OfficeClipsTest, TheInternStoppedWhilePlayingEndsThatAnimationOnly) {
    auto intern = place<Estagiaria>("estagiaria_446");
    intern->attachTime(scheduler_, random_);
    record(intern, {C::END_ACTION_ANIMATION});
    intern->randomize_animation();
    frames(80); // typing since about frame 76
    EXPECT_TRUE(intern->child<Clip>("teclando")->isPlaying());
    intern->canRunAnimation = false;
    frames(30);
    EXPECT_EQ(heard_.size(), 1u);
    // Undisturbed, she draws again and again.
    heard_.clear();
    intern->canRunAnimation = true;
    intern->randomize_animation();
    // 400 frames cover several pauses and animations, yet no end is heard: END_ACTION_ANIMATION is
    // raised when she is stopped, not after each animation.
    frames(400);
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(intern->waiting() || intern->child<Clip>("teclando")->isPlaying());
}

TEST_F(OfficeClipsTest, PausingClipsHoldForTheirPauseThenPlayAndLoop) {
    auto ambient = place<PausingClip>("npc_1_bot_273");
    auto hammer = place<PausingClip>("martelo_81");
    ASSERT_TRUE(ambient && hammer);
    frames(1); // first frame reached before the clock is attached: it waits
    ambient->attachTime(scheduler_, random_);
    hammer->attachTime(scheduler_, random_);
    EXPECT_TRUE(ambient->pausing());
    frames(29); // 957 ms of 1000
    EXPECT_EQ(ambient->currentFrame(), 1);
    EXPECT_EQ(hammer->currentFrame(), 2); // 500 ms on frame 1, now on frame 2's pause
    // 31 frames since the clock was attached make 1023 ms, just past the ambient clip's pause of
    // 1000 ms.
    frames(2);
    EXPECT_GT(ambient->currentFrame(), 1);
    int furthest = 0; // after its two pauses the hammer plays on through its last frame
    // The frame is read before each step and the highest one kept, because the hammer loops and
    // its last frame may already be gone when the loop ends.
    for (int i = 0; i < 14; ++i, frames(1))
        furthest = std::max(furthest, hammer->currentFrame());
    EXPECT_EQ(furthest, hammer->totalFrames());
    // The ambient clip has six frames, so it is back on frame 1 soon after resuming and still
    // inside its next 1000 ms pause here.
    frames(10); // round to frame 1: the pause again
    EXPECT_EQ(ambient->currentFrame(), 1);
    EXPECT_TRUE(ambient->pausing());
}

TEST_F(OfficeClipsTest, EachLevelsPasserbyWaitsOutOfSightThenCrosses) {
    struct Level {
        const char* screen;
        int pauseMs;
    };
    for (const Level& level : {Level{"GameLvl1Screen", 1500}, Level{"GameLvl2Screen", 2000},
                               Level{"GameLvl3Screen", 2500}}) {
        SCOPED_TRACE(level.screen);
        auto screen = place<LevelScreen>(level.screen);
        ASSERT_TRUE(screen);
        screen->startOfficeTime(scheduler_, random_);
        auto passerby =
            std::dynamic_pointer_cast<PausingClip>(InstancePath::find(screen, "bg/passerby"));
        ASSERT_TRUE(passerby);
        frames(1);
        EXPECT_TRUE(passerby->pausing());
        EXPECT_EQ(passerby->getChildByName("body")->alpha, 0);
        // The division rounds down and the 12 extra frames carry it past the pause: 1500 / 33 =
        // 45, plus 12 is 57 frames or 1881 ms.
        frames(level.pauseMs / 33 + 12);
        EXPECT_GT(passerby->currentFrame(), 1);
        EXPECT_EQ(passerby->getChildByName("body")->alpha, 1);
        // Takes this level off the stage so that the next one is stepped without it.
        stage_->removeChild(screen.get());
    }
    // The cast gives null both when the path finds nothing and when the clip there is of another
    // class, so this checks the hammer's place and its type together.
    EXPECT_TRUE(std::dynamic_pointer_cast<PausingClip>(
        InstancePath::find(place<LevelScreen>("GameLvl1Screen"), "bg/mesa_chefe/martelo")));
}

TEST_F(OfficeClipsTest, LevelThreesDoorOpensToFrameTenAndClosesRoundToFrameOne) {
    auto door = place<BossDoorLvl3>("c1_triger_porta_chefe_781");
    ASSERT_TRUE(door);
    // Without abrir() the door must hold its first frame; a door that played by itself would have
    // moved on by now.
    frames(3);
    EXPECT_EQ(door->currentFrame(), 1);
    door->abrir();
    // More frames than the opening needs, which shows that the door stops at kOpenFrame rather
    // than merely passing through it.
    frames(20);
    EXPECT_EQ(door->currentFrame(), BossDoorLvl3::kOpenFrame);
    door->fechar();
    frames(20);
    EXPECT_EQ(door->currentFrame(), 1);
    EXPECT_FALSE(door->isPlaying());
}

} // namespace
} // namespace tribolan::testing
