// The date form of the question requests: month/day/year and the 12-hour clock with the
// marker right after the seconds, the stored time unchanged, and the start of 1970 in
// the device's time zone when there is no date.

#include "sync/RequestDate.h"

#include "platform/time/Scheduler.h"
#include "sync/ServerEndpoints.h"
#include "sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tribolan {
namespace {

struct DateCase {
    const char* name;
    DateTime stored;
    const char* text;
    // GoogleTest calls this when a case fails, so the message shows the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }
};

class RequestDateFormatTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(RequestDateFormatTest, WritesTheStoredTimeAsItIsInAnyTimeZone) {
    const DateCase& c = GetParam();
    // In the POSIX form of TZ the sign counts westward: BRT3 is three hours behind UTC and JST-9
    // nine hours ahead. A format that passed through the device's zone would change the text in at
    // least two of the three rounds.
    for (const char* tz : {"UTC0", "BRT3", "JST-9"}) {
        test::TimeZoneOverride zone(tz);
        EXPECT_EQ(RequestDate::format(c.stored), c.text) << tz;
        EXPECT_EQ(RequestDate::format(std::optional<DateTime>(c.stored)), c.text) << tz;
    }
}

// Hours 0 and 12 are both written as 12 and differ in the marker alone; hour 13 becomes 01 and
// hour 21 becomes 09, with the zero kept.
INSTANTIATE_TEST_SUITE_P(
    Dates, RequestDateFormatTest,
    ::testing::Values(
        DateCase{"EveningOfTheSeventhOfMarch", {2015, 3, 7, 21, 5, 9}, "03/07/2015 09:05:09PM"},
        DateCase{"Midnight", {2016, 1, 2, 0, 0, 0}, "01/02/2016 12:00:00AM"},
        DateCase{"LastSecondOfTheMorning", {2016, 1, 2, 11, 59, 59}, "01/02/2016 11:59:59AM"},
        DateCase{"Noon", {2016, 1, 2, 12, 0, 0}, "01/02/2016 12:00:00PM"},
        DateCase{"OneInTheAfternoon", {2016, 1, 2, 13, 0, 1}, "01/02/2016 01:00:01PM"},
        DateCase{"LastSecondOfTheYear", {1999, 12, 31, 23, 59, 59}, "12/31/1999 11:59:59PM"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase {
    const char* name;
    const char* tz;
    const char* text;
    friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
};

class NoDateTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(NoDateTest, IsTheStartOf1970InTheDevicesTimeZone) {
    test::TimeZoneOverride zone(GetParam().tz);
    // Instant zero is shown as local time: under BRT3, midnight UTC less three hours is 21:00 of
    // the day before, hence 12/31/1969 09:00:00PM.
    EXPECT_EQ(RequestDate::format(std::optional<DateTime>()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Zones, NoDateTest,
                         ::testing::Values(ZoneCase{"Utc", "UTC0", "01/01/1970 12:00:00AM"},
                                           ZoneCase{"Brasilia", "BRT3", "12/31/1969 09:00:00PM"},
                                           ZoneCase{"Tokyo", "JST-9", "01/01/1970 09:00:00AM"}),
                         [](const auto& info) { return std::string(info.param.name); });

class RequestDateWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetSyncState();
        Singleton::getInstance().clock = &clock;
        WebServiceTransport::configure(&http, &scheduler, server.baseUrl());
    }
    // The session and the transport hold pointers to members of this fixture, so they are released
    // before those members are destroyed.
    void TearDown() override { test::releaseSyncState(); }

    VirtualClock clock;
    Scheduler scheduler{clock};
    test::FakeGameServer server;
    HttpClient http;
};

TEST_F(RequestDateWireTest, ArrivesPercentEncodedAndDecodesToTheSameText) {
    const std::string date = RequestDate::format(DateTime{2015, 3, 7, 21, 5, 9});
    ServerEndpoints::fetchQuestions(42, date, {});
    ServerEndpoints::updateQuestionsSocial("[]", date, {});
    EXPECT_TRUE(test::pumpUntilIdle(http));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        // Slash, space and colon travel as %2F, %20 and %3A. The closing ampersand shows that
        // another parameter follows the date in both requests.
        EXPECT_NE(request.rawQuery().find("date=03%2F07%2F2015%2009%3A05%3A09PM&"),
                  std::string::npos)
            << request.target;
        EXPECT_EQ(request.param("date"), "03/07/2015 09:05:09PM");
    }
}

} // namespace
} // namespace tribolan
