// The case queue: a call put into the queue, four slots and no fifth, a slot whose
// animation runs out, a queued case opened through the channel's animation, and the
// pool a queued case is drawn from.

#include "game/QueueController.h"
#include "game/CaseArrival.h"
#include "game/OfficeFixture.h"
#include "game/QueueItem.h"

#include <functional>

namespace tribolan::test {
namespace {

const std::string kCategory = "Game Android";

class QueueControllerTest : public OfficeFixture {
protected:
    void SetUp() override { addPlayer(); }

    /// A door case and three of the other channels: every channel calls for a while.
    void addCases() {
        addRoot(1, 1);
        for (int id : {2, 3, 4})
            addRoot(id, 0);
    }
    QueueController& queue() { return qc->queueController(); }
    QueueItemPtr slot(int index) { return queue().screen()->item(index); }
    DisplayObjectPtr button(int channel) { return queue().button(channel); }
    void queueCall(int channel) { tapOn(button(channel)); }
    bool acceptOpen() { return qc->accept().screen() != nullptr; }
    /// Ends the open case with its right decision (the cases here have no steps).
    void endCase() { tapOn(caseButton(true)); }
    /// Runs the clock until the condition holds; the milliseconds it took (-1: never).
    int64_t advanceUntil(const std::function<bool()>& done, int64_t maxMs = 20000) {
        for (int64_t t = 0; t <= maxMs; ++t) {
            if (done()) return t;
            advance(1);
        }
        return -1;
    }
    /// Opens an e-mail case and waits for the calls the other channels raise over it.
    void openCaseWithCallsWaiting() {
        openCase("emailQ");
        ASSERT_TRUE(acceptOpen());
        advance(5200);
        for (int c : {Constants::DOOR, Constants::PHONE, Constants::MANAGER})
            ASSERT_EQ(button(c)->alpha, 1) << c;
    }
};

TEST_F(QueueControllerTest, ACallPutIntoTheQueueStopsItsSensorAndRestartsItsArrivalTimer) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    CaseArrival& arrival = qc->arrival();
    ASSERT_TRUE(arrival.sensorListening(Constants::PHONE));
    queueCall(Constants::PHONE);

    ASSERT_TRUE(queue().taken(0));
    EXPECT_FALSE(queue().taken(1));
    EXPECT_EQ(slot(0)->currentObj(), Constants::PHONE);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(slot(0)->icon(c)->visible, c == Constants::PHONE) << c;
    EXPECT_EQ(button(Constants::PHONE)->alpha, 0);
    EXPECT_FALSE(arrival.sensorListening(Constants::PHONE));
    EXPECT_EQ(arrival.sensor(Constants::PHONE)->alpha, 0);
    EXPECT_EQ(arrival.callIndicator(Constants::PHONE)->alpha, 0);
    EXPECT_FALSE(arrival.clock(Constants::PHONE)->counting());
    EXPECT_FALSE(arrival.closeTimer(Constants::PHONE).running());
    EXPECT_TRUE(arrival.arrivalTimer(Constants::PHONE).running());
    EXPECT_TRUE(tracker.hasEvent(kCategory, "Selecionou Caso da Fila", "Telefone"));
    // The other calls are left as they were.
    EXPECT_EQ(button(Constants::DOOR)->alpha, 1);
    EXPECT_TRUE(arrival.closeTimer(Constants::MANAGER).running());

    // The channel's next call is a whole new interval (5100 ms) away.
    advance(5000);
    EXPECT_EQ(button(Constants::PHONE)->alpha, 0);
    advance(200);
    EXPECT_EQ(button(Constants::PHONE)->alpha, 1);
}

TEST_F(QueueControllerTest, FourSlotsTakenLeaveNoRoomForAFifthCall) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    for (int c : {Constants::DOOR, Constants::PHONE, Constants::MANAGER})
        queueCall(c);
    advance(5200); // the three channels call again
    queueCall(Constants::MANAGER);
    const std::vector<int> held = {Constants::DOOR, Constants::PHONE, Constants::MANAGER,
                                   Constants::MANAGER};
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(queue().taken(s)) << s;
        EXPECT_EQ(slot(s)->currentObj(), held[s]) << s;
    }

    // The fifth: the call ends as a queued one would, its case is lost.
    ASSERT_EQ(button(Constants::PHONE)->alpha, 1);
    queueCall(Constants::PHONE);
    for (int s = 0; s < 4; ++s)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(slot(s)->icon(c)->visible, c == held[s]) << s << " " << c;
    EXPECT_EQ(button(Constants::PHONE)->alpha, 0);
    EXPECT_EQ(qc->arrival().callIndicator(Constants::PHONE)->alpha, 0);
    EXPECT_FALSE(qc->arrival().closeTimer(Constants::PHONE).running());
    EXPECT_TRUE(qc->arrival().arrivalTimer(Constants::PHONE).running());
    EXPECT_EQ(tracker.eventCount(kCategory, "Selecionou Caso da Fila"), 5);
    // A hidden button takes no case at all.
    queueCall(Constants::PHONE);
    EXPECT_EQ(tracker.eventCount(kCategory, "Selecionou Caso da Fila"), 5);
}

TEST_F(QueueControllerTest, ASlotCountsItsClockAndIsFreeAgainWhenItsAnimationRunsOut) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    queueCall(Constants::DOOR);
    advance(34); // the slot's second frame starts its clock
    ASSERT_TRUE(slot(0)->clock()->counting());
    advance(3150); // a segment every 1050 ms
    EXPECT_EQ(slot(0)->clock()->litSegments(), 3);
    advance(8200 - 3150 - 34);
    EXPECT_TRUE(queue().taken(0));
    EXPECT_TRUE(slot(0)->icon(Constants::DOOR)->visible);

    const int64_t more = advanceUntil([&] { return !queue().taken(0); }, 2000);
    ASSERT_GE(more, 0) << "the slot never ran out";
    EXPECT_LE(more, 600);
    EXPECT_EQ(slot(0)->currentFrame(), 1);
    EXPECT_FALSE(slot(0)->isPlaying());
    EXPECT_EQ(slot(0)->alpha, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(slot(0)->icon(c)->visible) << c;
    EXPECT_FALSE(slot(0)->clock()->counting());
    EXPECT_FALSE(queue().slotListening(0));
    // The free slot takes the next queued call.
    ASSERT_GE(advanceUntil([&] { return button(Constants::DOOR)->alpha > 0; }), 0);
    queueCall(Constants::DOOR);
    EXPECT_TRUE(queue().taken(0));
}

TEST_F(QueueControllerTest, ATappedSlotOpensItsCaseThroughTheChannelsAnimation) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    queueCall(Constants::PHONE);
    queueCall(Constants::MANAGER);
    endCase();
    ASSERT_FALSE(acceptOpen());
    ASSERT_TRUE(queue().slotListening(0));

    tapOn(slot(0));
    EXPECT_EQ(qc->questionSource, Constants::PHONE);
    EXPECT_FALSE(qc->isManagerQuestion);
    EXPECT_TRUE(qc->playerCtrl().animating());
    EXPECT_EQ(slot(0)->alpha, 0);
    EXPECT_TRUE(tracker.hasEvent(kCategory, "Recebeu Caso da Fila", "Telefone"));
    EXPECT_FALSE(queue().slotListening(1));
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(qc->arrival().arrivalTimer(c).running()) << c;

    // The other slot stands still while the intern answers, and runs on once the case is open.
    const int frame = slot(1)->currentFrame();
    advance(300);
    EXPECT_EQ(slot(1)->currentFrame(), frame);
    ASSERT_GE(advanceUntil([&] { return acceptOpen(); }, kLongestSequenceMs), 0);
    advance(100);
    EXPECT_GT(slot(1)->currentFrame(), frame);
    EXPECT_EQ(Singleton::getInstance().questionCount, 2);
    // The opened slot stays taken and hidden until its animation ends.
    EXPECT_TRUE(queue().taken(0));
    EXPECT_EQ(slot(0)->alpha, 0);
    EXPECT_FALSE(queue().slotListening(0));
    ASSERT_GE(advanceUntil([&] { return !queue().taken(0); }, 9000), 0);
    EXPECT_EQ(slot(0)->alpha, 1);
}

TEST_F(QueueControllerTest, ASlotOpensNothingOverAnOpenCaseOrWhileAnotherCaseOpens) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    queueCall(Constants::PHONE);
    tapOn(slot(0)); // under the open case
    EXPECT_EQ(qc->questionSource, Constants::EMAIL);
    EXPECT_EQ(slot(0)->alpha, 1);
    endCase();

    // A call answered at its sensor: the slot waits while that case opens.
    ASSERT_GE(advanceUntil([&] { return qc->arrival().sensorListening(Constants::MANAGER); }), 0);
    tapOn(find("managerQ"));
    ASSERT_TRUE(qc->playerCtrl().animating());
    tapOn(slot(0));
    EXPECT_EQ(qc->questionSource, Constants::MANAGER);
    EXPECT_EQ(slot(0)->alpha, 1);
    EXPECT_FALSE(tracker.hasEvent(kCategory, "Recebeu Caso da Fila", "Telefone"));
}

TEST_F(QueueControllerTest, AQueuedDoorCaseComesFromThePoolOfTheOtherChannels) {
    addRoot(1, 1);
    addRoot(2, 1);
    addRoot(3, 0);
    addRoot(4, 0);
    build();
    openCaseWithCallsWaiting(); // an e-mail case: 3 or 4
    Singleton& s = Singleton::getInstance();
    const int first = s.questionId;
    queueCall(Constants::DOOR);
    endCase();
    tapOn(slot(0));
    ASSERT_GE(advanceUntil([&] { return acceptOpen(); }, kLongestSequenceMs), 0);
    EXPECT_EQ(s.questionId, first == 3 ? 4 : 3);
    EXPECT_EQ(s.avaibleManagerIds.size(), 2u);
}

// A queued call always opens a case while either pool has one; only with both pools
// empty is the game over.
struct PoolCase {
    const char* name;
    std::vector<int> other;
    std::vector<int> door;
    std::vector<int> master;
    int opens; ///< the case that opens; 0: game over
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    *os << c.name;
}

class QueuedCasePoolTest : public QueueControllerTest,
                           public ::testing::WithParamInterface<PoolCase> {};

TEST_P(QueuedCasePoolTest, AQueuedPhoneCase) {
    const PoolCase c = GetParam();
    for (int id : {1, 2})
        addRoot(id, 1);
    for (int id : {3, 4, 5})
        addRoot(id, 0);
    build();
    openCaseWithCallsWaiting();
    queueCall(Constants::PHONE);
    endCase();
    Singleton& s = Singleton::getInstance();
    s.avaibleNotManagerIds = c.other;
    s.avaibleManagerIds = c.door;
    s.availableQuestionIds = c.master;
    tapOn(slot(0));
    ASSERT_GE(
        advanceUntil([&] { return acceptOpen() || controllerEvents(Constants::GAME_OVER); }, 5000),
        0);
    if (c.opens == 0) {
        EXPECT_EQ(controllerEvents(Constants::GAME_OVER), 1);
        EXPECT_FALSE(acceptOpen());
        return;
    }
    EXPECT_TRUE(acceptOpen());
    EXPECT_EQ(s.questionId, c.opens);
    EXPECT_EQ(controllerEvents(Constants::GAME_OVER), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pools, QueuedCasePoolTest,
    ::testing::Values(PoolCase{"FromTheOtherChannelsPool", {4}, {1}, {1, 4}, 4},
                      PoolCase{"AnEmptyOtherPoolLendsFromTheDoorPool", {}, {2}, {2}, 2},
                      PoolCase{"NoCaseLeftIsGameOver", {}, {}, {}, 0},
                      PoolCase{"BothPoolsEmptyIsGameOver", {}, {}, {4}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueControllerTest, TheStripAndItsSlotsIgnoreIndexesAndChannelsOutOfRange) {
    build();
    QueueScreen& strip = *queue().screen();
    strip.chooseTypeItem(-1, Constants::DOOR);
    strip.chooseTypeItem(4, Constants::DOOR);
    strip.playX(7);
    EXPECT_FALSE(strip.item(4));
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(slot(s)->isPlaying()) << s;
    strip.chooseTypeItem(2, Constants::MANAGER);
    EXPECT_TRUE(slot(2)->isPlaying());
    EXPECT_TRUE(slot(2)->icon(Constants::MANAGER)->visible);
    slot(2)->chooseTypeItem(9);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(slot(2)->icon(c)->visible) << c;
    EXPECT_EQ(slot(2)->currentObj(), Constants::MANAGER);
}

TEST_F(QueueControllerTest, TheEndOfTheLevelStopsTheQueue) {
    addCases();
    build();
    openCaseWithCallsWaiting();
    queueCall(Constants::PHONE);
    advance(100);
    qc->dispose();
    EXPECT_EQ(find("queue")->alpha, 0);
    EXPECT_FALSE(slot(0)->isPlaying());
    EXPECT_FALSE(slot(0)->clock()->counting());
    EXPECT_FALSE(queue().slotListening(0));
    EXPECT_EQ(button(Constants::DOOR)->parent(), nullptr);
}

} // namespace
} // namespace tribolan::test
