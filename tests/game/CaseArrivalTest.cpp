// The four channels: arrivals, close delays and their clocks, the pool guard, pausing
// and resuming, level 3 without a door, and what a tap on a sensor starts.

#include "game/CaseArrival.h"
#include "game/ChannelTable.h"
#include "game/OfficeFixture.h"
#include "game/PlayerController.h"
#include "game/QueueController.h"

namespace tribolan::test {
namespace {

// The tests move the clock to known moments around an arrival or a close and read the state of the
// four channels there: indicator, sensor, timers, countdown clock and the sounds sent to the
// screen. SetUp adds one case for the door's pool and one for the pool of the other channels, so
// that after build no channel is held back by an empty pool. A test that needs a pool empty clears
// it after build, before the first interval has passed.
class CaseArrivalTest : public OfficeFixture {
protected:
    void SetUp() override {
        addRoot(1, 1);
        addRoot(2, 0);
    }
    CaseArrival& arrival() { return qc->arrival(); }
    float callAlpha(int channel) { return arrival().callIndicator(channel)->alpha; }
};

// With r = 0 every arrival interval is half of the capped question time: 5100 ms.
TEST_F(CaseArrivalTest, ACallArrivesOnEachChannelAfterItsInterval) {
    build();
    // 5000 and then 5200 ms lie on either side of the 5100 ms interval, so a call that is early
    // fails the first loop and one that is late fails the second.
    advance(5000);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(callAlpha(c), 0) << c;
    advance(200);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(callAlpha(c), 1) << c;
        EXPECT_TRUE(arrival().sensorListening(c)) << c;
        EXPECT_EQ(screenEvents(ChannelTable::of(c).startSound), 1) << c;
    }
    EXPECT_EQ(screen->managerAnimations, 1);
    auto boss = std::dynamic_pointer_cast<Clip>(find("bg/mesa_chefe/chefe"));
    EXPECT_TRUE(boss->isPlaying());
}

TEST_F(CaseArrivalTest, ACallLastsItsCloseDelayAndItsClockCountsTheSameTime) {
    build();
    advance(5100 + 33); // every call is showing
    struct Case {
        int channel;
        int closeMs;
    };
    for (Case c : {Case{0, 5000}, Case{1, 5000}, Case{2, 3000}, Case{3, 5000}}) {
        EXPECT_EQ(arrival().closeTimer(c.channel).delay(), c.closeMs) << c.channel;
        EXPECT_TRUE(arrival().clock(c.channel)->counting()) << c.channel;
    }
    // The calls came at 5100 ms, so 33 ms of their time have already run. With these 2567 ms the
    // phone's call is 2600 ms old, and 2600 / 375 gives six full segments.
    advance(3000 - 33 - 400); // phone: 375 ms a segment; seven segments at 2625 ms
    EXPECT_EQ(arrival().clock(Constants::PHONE)->litSegments(), 6);
    EXPECT_EQ(callAlpha(Constants::PHONE), 1);
    // The call is now 3000 ms old: its delay is over, and the clock clears instead of lighting
    // another segment.
    advance(400);
    EXPECT_EQ(callAlpha(Constants::PHONE), 0);
    EXPECT_EQ(arrival().clock(Constants::PHONE)->litSegments(), 0);
    EXPECT_EQ(screenEvents(Constants::STOP_PHONE_SOUND), 1);
    EXPECT_EQ(callAlpha(Constants::EMAIL), 1);
    // The e-mail's call is as old as the phone's but lasts 5000 ms, and 3000 / 625 gives four full
    // segments.
    EXPECT_EQ(arrival().clock(Constants::EMAIL)->litSegments(), 4); // 625 ms a segment
    advance(2000);
    for (int c : {0, 1, 3})
        EXPECT_EQ(callAlpha(c), 0) << c;
    EXPECT_FALSE(arrival().sensorListening(Constants::DOOR));
    auto boss = std::dynamic_pointer_cast<Clip>(find("bg/mesa_chefe/chefe"));
    EXPECT_FALSE(boss->isPlaying());
    // The boss must go back to the first frame as well as stop, or he would stand frozen in the
    // middle of his movement.
    EXPECT_EQ(boss->currentFrame(), 1);
}

TEST_F(CaseArrivalTest, AnEmptyPoolRaisesNoCallOnItsChannels) {
    build();
    // The door draws on this pool alone. Other ids are still available, so the guard holds the
    // door back while the e-mail calls as usual.
    Singleton::getInstance().avaibleManagerIds.clear();
    advance(5200);
    EXPECT_EQ(callAlpha(Constants::DOOR), 0);
    EXPECT_EQ(callAlpha(Constants::EMAIL), 1);
    Singleton::getInstance().availableQuestionIds.clear(); // no id left at all: no guard
    advance(5000); // the door's timer went on ticking: its next tick at 10200 ms calls
    EXPECT_EQ(callAlpha(Constants::DOOR), 1);
}

TEST_F(CaseArrivalTest, LevelThreeHasNoDoorChannel) {
    build(3);
    EXPECT_FALSE(arrival().arrivalTimer(Constants::DOOR).running());
    advance(5200);
    EXPECT_EQ(callAlpha(Constants::DOOR), 0);
    EXPECT_EQ(callAlpha(Constants::MANAGER), 1);
    EXPECT_EQ(screen->randomized, 1);
    EXPECT_EQ(screen->triggerMoves, 1);
    // Resuming starts the channels' timers again, so it must leave out the door too, not just the
    // first start of the level.
    qc->pauseTimers();
    qc->unpauseTimers();
    EXPECT_FALSE(arrival().arrivalTimer(Constants::DOOR).running());
}

TEST_F(CaseArrivalTest, ATapOnASensorPausesTheOfficeAndStartsTheIntern) {
    build();
    advance(5200);
    tapOn(find("phoneQ"));
    EXPECT_EQ(qc->questionSource, Constants::PHONE);
    EXPECT_FALSE(qc->isManagerQuestion);
    EXPECT_TRUE(qc->playerCtrl().animating());
    // All four channels stop, not just the one tapped, so no other call can arrive or run out
    // while the intern reacts.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(callAlpha(c), 0) << c;
        EXPECT_FALSE(arrival().sensorListening(c)) << c;
        EXPECT_EQ(arrival().sensor(c)->alpha, 0) << c;
        EXPECT_FALSE(arrival().arrivalTimer(c).running()) << c;
        EXPECT_FALSE(arrival().closeTimer(c).running()) << c;
    }
    EXPECT_EQ(screenEvents(Constants::STOP_ALL_SOUND), 1);
    // An ASSERT, because the lines below index the first record and must not run on an empty list.
    ASSERT_EQ(tracker.records().size(), 1u);
    EXPECT_EQ(tracker.records()[0].action, "Recebeu Caso");
    EXPECT_EQ(tracker.records()[0].label, "Telefone");
    EXPECT_EQ(tracker.records()[0].category, "Game Android");
}

TEST_F(CaseArrivalTest, TheDoorSensorMarksADoorCase) {
    build();
    advance(5200);
    tapOn(find("doorQ"));
    // The flag follows the channel tapped: the phone leaves it false, the door sets it.
    EXPECT_TRUE(qc->isManagerQuestion);
    EXPECT_EQ(tracker.records().at(0).label, "Porta");
}

TEST_F(CaseArrivalTest, WhileACaseHasTheFocusASensorTapDoesNothing) {
    build();
    advance(5200);
    QuestionController::questionHasFocus = true;
    tapOn(find("phoneQ"));
    EXPECT_EQ(qc->questionSource, -1);
    EXPECT_FALSE(qc->playerCtrl().animating());
    // The flag is static and would outlive this test. The checks above are EXPECTs, which do not
    // leave the test on a failure, so this line is reached even then.
    QuestionController::questionHasFocus = false;
}

TEST_F(CaseArrivalTest, DisposeStopsEveryChannelAndTheirSounds) {
    build();
    advance(5200);
    // Disposed while all four calls are showing, so there are sounds to stop and close timers to
    // end.
    qc->dispose();
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(arrival().arrivalTimer(c).running());
        EXPECT_FALSE(arrival().closeTimer(c).running());
        EXPECT_FALSE(arrival().sensorListening(c));
        EXPECT_EQ(screenEvents(ChannelTable::of(c).stopSound), 1) << c;
    }
    EXPECT_EQ(find("queue")->alpha, 0);
    advance(20000);
    // 20000 ms would hold three more intervals. The one start is the call from before dispose, so
    // no timer is still at work.
    EXPECT_EQ(screenEvents(Constants::START_DOOR_SOUND), 1);
}

} // namespace
} // namespace tribolan::test
