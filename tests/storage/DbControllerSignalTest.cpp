// The class-wide progress, ready and open-failure slots: what is recorded while nobody
// listens and what a listener registered late receives.

#include "platform/log/TraceLog.h"
#include "storage/DbController.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tribolan {
namespace {

// Drives the static senders and listener setters of DbController without opening a database.
// Progress is one remembered number, -1 when there is none, and passing it to a new listener uses
// it up; ready is a flag that stays up and is passed on again at each registration. Both belong to
// the class and not to an object, so the fixture resets them before and after each test. It also
// captures the log, because an exception thrown by a listener shows up there and not at the
// caller.
class DbControllerSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        DbController::resetClassStateForTests();
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        // The listeners hold references to locals of the test body, which are gone by now, so none
        // of them may be left for the next test to call.
        DbController::resetClassStateForTests();
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
    }
};

TEST_F(DbControllerSignalTest, ALateListenerGetsTheLastRecordedProgressOnce) {
    EXPECT_EQ(DbController::recordedProgress(), -1);
    DbController::sendProgress(37);
    DbController::sendProgress(52);
    EXPECT_EQ(DbController::recordedProgress(), 52);

    std::vector<int> first, second;
    // Delivery happens inside the setter. 37 was overwritten by 52, so a single call is made, and
    // the hand-over puts the record back to -1.
    DbController::setProgressUpdateListener([&](int p) { first.push_back(p); });
    EXPECT_EQ(first, std::vector<int>{52});
    EXPECT_EQ(DbController::recordedProgress(), -1);

    DbController::setProgressUpdateListener([&](int p) { second.push_back(p); });
    EXPECT_TRUE(second.empty());
    // There is one slot: the second listener has replaced the first, which therefore stays at 52.
    DbController::sendProgress(60);
    EXPECT_EQ(second, std::vector<int>{60});
    EXPECT_EQ(first, std::vector<int>{52});
}

TEST_F(DbControllerSignalTest, RemovingTheProgressListenerPutsRecordingBack) {
    int calls = 0;
    DbController::setProgressUpdateListener([&](int) { ++calls; });
    DbController::sendProgress(10);
    DbController::setProgressUpdateListener(nullptr);
    DbController::sendProgress(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DbController::recordedProgress(), 20);
}

TEST_F(DbControllerSignalTest, AListenerMayRemoveItselfWhileItIsCalled) {
    std::vector<int> seen;
    DbController::setProgressUpdateListener([&](int p) {
        seen.push_back(p);
        // The setter replaces the very function that is running, so the sender has to cope with
        // its slot changing during the call. 100 removes the listener, and 7 is then recorded as
        // if none had ever been set.
        if (p > 99) DbController::setProgressUpdateListener(nullptr);
    });
    DbController::sendProgress(50);
    DbController::sendProgress(100);
    DbController::sendProgress(7);
    EXPECT_EQ(seen, (std::vector<int>{50, 100}));
    EXPECT_EQ(DbController::recordedProgress(), 7);
}

TEST_F(DbControllerSignalTest, ReadyBeforeTheListenerReachesEveryLaterListener) {
    DbController::sendReady();
    EXPECT_TRUE(DbController::readyRecorded());
    int a = 0, b = 0;
    DbController::setDbReadyListener([&] { ++a; });
    DbController::setDbReadyListener([&] { ++b; });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1); // the flag is never cleared
    DbController::sendReady();
    EXPECT_EQ(b, 2);
}

TEST_F(DbControllerSignalTest, ReadyWithAListenerInstalledIsNotRecorded) {
    int calls = 0;
    DbController::setDbReadyListener([&] { ++calls; });
    DbController::sendReady();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(DbController::readyRecorded());
}

TEST_F(DbControllerSignalTest, AListenerThatThrowsAtRegistrationIsLoggedAndRegistered) {
    DbController::sendProgress(37);
    DbController::sendReady();
    int progressCalls = 0;
    EXPECT_NO_THROW(DbController::setProgressUpdateListener([&](int) {
        ++progressCalls;
        throw std::runtime_error("splash not built");
    }));
    EXPECT_NO_THROW(DbController::setDbReadyListener([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(TraceLog::capturedContains("splash not built"));
    EXPECT_TRUE(TraceLog::capturedContains("boom"));
    // The value counts as delivered although the listener threw, so it is not offered again.
    EXPECT_EQ(DbController::recordedProgress(), -1);
    EXPECT_NO_THROW(DbController::sendProgress(40));
    EXPECT_EQ(progressCalls, 2); // it stayed installed
}

} // namespace
} // namespace tribolan
