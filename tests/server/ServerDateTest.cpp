/*
 * Pins how ServerDate turns text into a point in time and back. parse() reads the month-first,
 * 12-hour form and gives an empty result for bad text, while the constructor throws on an
 * impossible date. The reply form and the stored form are read back to check that nothing is lost,
 * and plusSeconds() is checked where a step crosses a year or a leap day.
 */
#include "ServerDate.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

TEST(ServerDate, ReadsTheGamesRequestFormWithAndWithoutABlank) {
    const ServerDate expected(2015, 3, 7, 21, 5, 9);
    EXPECT_EQ(ServerDate::parse("03/07/2015 09:05:09PM"), expected);
    EXPECT_EQ(ServerDate::parse("03/07/2015 09:05:09 PM"), expected);
    EXPECT_EQ(ServerDate::parse("3/7/2015 9:05:09 PM"), expected);
    EXPECT_EQ(ServerDate::parse("  3/7/2015 9:05:09PM "), expected);
}

TEST(ServerDate, ConvertsTheTwelveHourClock) {
    struct Case {
        const char* text;
        int hour;
    };
    // 12 AM is hour 0 and 12 PM stays 12; other PM hours gain 12, so 01 PM is 13.
    for (const Case& c : {Case{"01/01/2016 12:00:00AM", 0}, Case{"01/01/2016 12:30:00PM", 12},
                          Case{"01/01/2016 01:00:00AM", 1}, Case{"01/01/2016 11:59:59PM", 23},
                          Case{"01/01/2016 01:00:00PM", 13}}) {
        auto date = ServerDate::parse(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->hour(), c.hour) << c.text;
    }
}

TEST(ServerDate, RefusesWhatIsNotADate) {
    // Near misses as well as nonsense: month 13, 30 February, hours 0 and 13 on a 12-hour clock,
    // minute 60, a missing or unknown AM/PM mark, and text left over after a full date.
    for (const char* text :
         {"", "ontem", "13/01/2015 09:05:09PM", "02/30/2015 09:05:09PM", "03/07/2015 00:05:09AM",
          "03/07/2015 13:05:09PM", "03/07/2015 09:05:09", "03/07/2015 09:60:09PM",
          "03/07/2015 09:05:09XM", "03/07/2015T09:05:09PM", "03/07/20155 09:05:09PM",
          "2015-02-29 10:00:00", "2015-03-07 25:00:00", "2015-03-07 10:00:00 junk"}) {
        EXPECT_FALSE(ServerDate::parse(text)) << text;
    }
    EXPECT_TRUE(ServerDate::parse("02/29/2016 09:05:09PM")); // a leap year
}

TEST(ServerDate, WritesTheReplyFormWithoutLeadingZeros) {
    EXPECT_EQ(ServerDate(2015, 3, 7, 21, 5, 9).toReplyForm(), "3/7/2015 9:05:09 PM");
    EXPECT_EQ(ServerDate(2014, 12, 25, 0, 30, 0).toReplyForm(), "12/25/2014 12:30:00 AM");
    EXPECT_EQ(ServerDate(2014, 12, 25, 12, 30, 0).toReplyForm(), "12/25/2014 12:30:00 PM");
    EXPECT_EQ(ServerDate(2015, 3, 7, 21, 5, 9).toRequestForm(), "03/07/2015 09:05:09PM");
}

TEST(ServerDate, StoredFormSortsAsTimeAndRoundTrips) {
    ServerDate date(2015, 3, 7, 21, 5, 9);
    EXPECT_EQ(date.toStored(), "2015-03-07 21:05:09");
    EXPECT_EQ(ServerDate::parseStored(date.toStored()), date);
    EXPECT_EQ(ServerDate::parse(date.toReplyForm()), date);
    // Compares strings, not dates. It works because the hour is padded and on 24 hours: "09" sorts
    // before "21", while a bare "9" would sort after it.
    EXPECT_LT(ServerDate(2015, 3, 7, 9, 0, 0).toStored(),
              ServerDate(2015, 3, 7, 21, 0, 0).toStored());
    EXPECT_LT(ServerDate(2015, 3, 7, 9, 0, 0), ServerDate(2015, 3, 7, 21, 0, 0));
}

TEST(ServerDate, MovesBySecondsAcrossDaysAndYears) {
    EXPECT_EQ(ServerDate(2015, 12, 31, 23, 59, 59).plusSeconds(1), ServerDate(2016, 1, 1, 0, 0, 0));
    EXPECT_EQ(ServerDate(2016, 3, 1, 0, 0, 0).plusSeconds(-1), ServerDate(2016, 2, 29, 23, 59, 59));
    EXPECT_THROW(ServerDate(2015, 2, 29), std::invalid_argument);
}

} // namespace
} // namespace tribolan::server
