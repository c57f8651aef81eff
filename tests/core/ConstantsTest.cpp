/*
 * Checks the delay functions that Constants makes for each channel, along with some fixed values.
 * The fixture resets the session and gives it a scripted random source, so a test chooses r and
 * can compare the truncated delay exactly.
 */
#include "core/Constants.h"
#include "core/Singleton.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

class ConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::resetForTests();
        Singleton::getInstance().random = &random;
    }
    // The random source is a member of the fixture, so the session must let go of it before the
    // fixture is destroyed.
    void TearDown() override { Singleton::getInstance().random = nullptr; }
    testing::ScriptedRandom random;
};

struct DelayCase {
    int questionTime;
    double r;
    int expected;
};

TEST_F(ConstantsTest, ArrivalDelayIsHalfToWholeOfTheCappedQuestionTime) {
    // The delay is 0.5 x min(time, 10200) x (1 + r), cut to a whole number: 28500 with r 0.5 gives
    // 5100 x 1.5 = 7650, and 4000 with r 0.99975 gives 3999.5, so 3999.
    const DelayCase cases[] = {
        {4000, 0.0, 2000},  {4000, 0.99975, 3999},  // below the cap: 2000..3999
        {60000, 0.0, 5100}, {60000, 0.9999, 10199}, // capped at 10200
        {28500, 0.5, 7650}, {1, 0.999, 0},          // 0.5 x 1 x (1 + r) truncates to 0
        {10200, 0.0, 5100},
    };
    for (const auto& c : cases) {
        Singleton::getInstance().questionTimes[Constants::PHONE] = c.questionTime;
        auto delay = Constants::getDelayClosure(Constants::PHONE);
        random.script({c.r});
        EXPECT_EQ(delay(), c.expected) << "question time " << c.questionTime << ", r " << c.r;
    }
}

TEST_F(ConstantsTest, DelayFunctionKeepsTheQuestionTimeItWasMadeWith) {
    auto& times = Singleton::getInstance().questionTimes;
    times[Constants::DOOR] = 4000;
    auto before = Constants::getDelayClosure(Constants::DOOR);
    // The first function must still answer from 4000, so the time is read when the function is
    // made, not when it is called.
    times[Constants::DOOR] = 60000;
    auto after = Constants::getDelayClosure(Constants::DOOR);
    random.script({0.0, 0.0});
    EXPECT_EQ(before(), 2000);
    EXPECT_EQ(after(), 5100);
}

// Holds only while every default question time is at least 10200, the cap.
TEST_F(ConstantsTest, DefaultQuestionTimesAllGiveTheCappedRange) {
    for (int channel = 0; channel < Constants::SENSOR_COUNT; ++channel) {
        auto delay = Constants::getDelayClosure(channel);
        random.script({0.0});
        EXPECT_EQ(delay(), 5100);
        random.script({0.99999});
        EXPECT_EQ(delay(), 10199);
    }
}

TEST(ConstantsValues, LevelEventsAndGeometry) {
    EXPECT_STREQ(Constants::SHOW_GAME_LVL[3 - 1], "SHOW_GAME_LVL3");
    EXPECT_STREQ(Constants::SHOW_GAME_LVL[3], "SHOW_GAME_LVL4");
    EXPECT_EQ(Constants::WebViewX, 380);
    EXPECT_EQ(Constants::WebViewY, 61);
    EXPECT_EQ(Constants::getClosePhoneDelay(), 3000);
    EXPECT_EQ(Constants::analyticsCategory(), "Game Android");
    EXPECT_EQ(Constants::analyticsPage("Loading"), "/AndroidLoading");
}

} // namespace
} // namespace tribolan
