// Running statements, the application settings, batches in one transaction and the
// conversion of the server's date texts.

#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tribolan {
namespace {

using nlohmann::json;
using test::TestDatabase;

// Exercises an open database through its public calls: statements with callbacks, settings kept as
// JSON text, and batches in a transaction. Callbacks run before the call returns, which lets the
// tests store results in locals and compare them on the next line. A failing statement does not
// throw but writes a log line and skips its callback, so the fixture captures the log once the
// database is open. The date conversion is a static function and is tested without a database.
class DbControllerStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.open();
        // Comes after open(), so that messages of the start do not mix with those of the test: one
        // test reads the first captured line and another expects none.
        TraceLog::startCapture();
    }

    // The text "not called" remains if getSetting does not call back, which keeps that case apart
    // from a missing setting, read as null.
    json setting(const std::string& name) {
        json value = "not called";
        t.db().getSetting(name, [&](const json& v) { value = v; });
        return value;
    }

    TestDatabase t;
};

TEST_F(DbControllerStatementTest, AFailedStatementLogsItsFirst250CharactersAndCallsNothing) {
    std::string text = "INSERT INTO NO_SUCH_TABLE (A) VALUES ('";
    // Fills up to exactly 300 characters: 39 of SQL and 261 times x. The log line must then hold
    // the 39 and the first 211 of the x, 250 in all.
    text += std::string(300 - text.size(), 'x');
    bool called = false;
    t.db().run({text}, [&](const DbResult&) { called = true; });
    EXPECT_FALSE(called);
    const auto& lines = TraceLog::captured();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Statment was fail: " + text.substr(0, 250));
}

TEST_F(DbControllerStatementTest, ASucceededStatementCallsBackBeforeRunReturns) {
    std::vector<std::string> order;
    // An insert yields no rows, so the callback receives an empty DbResult and not an empty list.
    t.db().runNonQuery(
        {"INSERT INTO CATEGORY (ID, NAME, ENABLED) VALUES (?, ?, 1)", {dbInt(5), dbText("Penal")}},
        [&](const DbResult& r) { order.push_back(r ? "rows" : "no list"); });
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"no list", "returned"}));
    t.db().run({"SELECT NAME FROM CATEGORY"}); // no callback is fine
    EXPECT_TRUE(TraceLog::captured().empty());
}

TEST_F(DbControllerStatementTest, SettingsKeepTheirJsonValues) {
    const json values[] = {false,
                           true,
                           0,
                           -17,
                           2.5,
                           "text with 'quotes' and \"more\"",
                           json::array({1, "a"}),
                           json{{"k", nullptr}}};
    // The values go one after another under the same name. The count after the loop must therefore
    // be 1: setting a value replaces the row and adds none.
    for (const json& v : values) {
        bool stored = false;
        t.db().setSetting("SOME_SETTING", v, [&](const DbResult&) { stored = true; });
        EXPECT_TRUE(stored);
        const json back = setting("SOME_SETTING");
        EXPECT_EQ(back, v) << v.dump();
        // A Boolean stays a Boolean and a text a text (false is not "false", nor 0).
        EXPECT_EQ(back.is_boolean(), v.is_boolean()) << v.dump();
        EXPECT_EQ(back.is_string(), v.is_string()) << v.dump();
    }
    EXPECT_EQ(t.value({"SELECT count(*) FROM APP_SETTINGS WHERE NAME = 'SOME_SETTING'"}),
              DbValue(dbInt(1)));
}

TEST_F(DbControllerStatementTest, AMissingSettingGivesTheDefaultUntilItIsSet) {
    json before;
    // The default is the argument after the callback. It is handed out but not stored, as the next
    // read without a default shows.
    t.db().getSetting(
        "FIRST_GAME", [&](const json& v) { before = v; }, true);
    EXPECT_EQ(before, true);
    EXPECT_TRUE(setting("FIRST_GAME").is_null()); // no default: none

    t.db().setSetting("FIRST_GAME", false);
    json after;
    t.db().getSetting(
        "FIRST_GAME", [&](const json& v) { after = v; }, true);
    EXPECT_TRUE(after.is_boolean());
    // A stored false must win over the default true: the default stands in for a missing row, not
    // for a false value.
    EXPECT_EQ(after, false);
}

TEST_F(DbControllerStatementTest, AValueThatIsNotJsonIsReadAsItsText) {
    // Writes the row directly, because setSetting would turn the text into valid JSON with quotes.
    ASSERT_TRUE(t.tryRun({"INSERT INTO APP_SETTINGS (NAME, VALUE) VALUES ('OLD', 'yes please')"}));
    EXPECT_EQ(setting("OLD"), "yes please");
}

TEST_F(DbControllerStatementTest, ATransactionCommitsItsBatchOrRollsItAllBack) {
    const auto insert = [&](int id) {
        t.db().run({"INSERT INTO CATEGORY (ID, NAME) VALUES (?, 'c')", {dbInt(id)}});
    };
    // The result is true although one insert failed. A failed statement does not undo the batch;
    // an exception leaving the function does.
    EXPECT_TRUE(t.db().transaction([&] {
        insert(1);
        insert(1);                              // fails and is logged; the rest of the batch stands
        t.db().transaction([&] { insert(2); }); // nested: joins the outer one
    }));
    EXPECT_TRUE(TraceLog::capturedContains("Statment was fail:"));
    // The exception is caught inside transaction(), logged and turned into false, so callers must
    // look at the result and cannot rely on a throw.
    EXPECT_FALSE(t.db().transaction([&] {
        insert(3);
        throw std::runtime_error("merge broke");
    }));
    EXPECT_TRUE(TraceLog::capturedContains("merge broke"));
    // 1 and 2 were committed and 3 was rolled back. The inner SELECT sorts the IDs so that the
    // joined text is predictable.
    EXPECT_EQ(t.value({"SELECT group_concat(ID) FROM (SELECT ID FROM CATEGORY ORDER BY ID)"}),
              DbValue(dbText("1,2")));
}

TEST(DbControllerFormatDateTest, ConvertsTheServersTwelveHourDates) {
    // Month comes first in the input. 12 AM becomes hour 0, 12 PM stays 12 and other PM hours gain
    // 12, so 9 PM gives 21. Month and day keep their digits as they came, 3 as 3 and 03 as 03, and
    // hour 0 is written as a single digit.
    const std::pair<const char*, const char*> cases[] = {
        {"3/7/2015 1:05:09 PM", "2015-3-7 13:05:09"},
        {"12/25/2014 12:30:00 AM", "2014-12-25 0:30:00"},
        {"12/25/2014 12:30:00 PM", "2014-12-25 12:30:00"},
        {"10/15/2015 10:04:05 AM", "2015-10-15 10:04:05"},
        {"1/1/2016 12:00:00 AM", "2016-1-1 0:00:00"},
        {"03/07/2015 09:05:09 PM", "2015-03-07 21:05:09"},
        {"12/31/2015 11:59:59 PM", "2015-12-31 23:59:59"},
    };
    for (const auto& [in, out] : cases) {
        const auto got = DbController::formatDate(in);
        ASSERT_TRUE(got) << in;
        EXPECT_EQ(*got, out) << in;
    }
}

TEST(DbControllerFormatDateTest, AnythingElseGivesNone) {
    // Most of these are one small step away from the accepted form, so each check of the parser is
    // met by itself. The result is an empty optional, not an exception or a half-converted date.
    const char* cases[] = {
        "",                        // empty
        "garbage",                 // no form at all
        "2015-03-07 13:05:09",     // already converted
        "3/7/2015 1:05:09",        // no period
        "3/7/2015 1:05:09 pm",     // not the server's marker
        "3/7/2015  1:05:09 PM",    // doubled blank
        "3/7/2015 13:05:09 PM",    // not a 12-hour clock
        "3/7/2015 0:05:09 AM",     // no hour 0 either
        "13/7/2015 1:05:09 PM",    // month
        "3/7/15 1:05:09 PM",       // two-digit year
        "3/7/2015 1:05 PM",        // no seconds
        "3/7/2015 1:5a:09 PM",     // not digits
        "3/7/2015 1:05:09 PM UTC", // more fields
    };
    for (const char* text : cases)
        EXPECT_FALSE(DbController::formatDate(text)) << text;
}

} // namespace
} // namespace tribolan
