// Patching at start: which patch files run, in which order, and what is recorded.

#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tribolan {
namespace {

using test::TestDatabase;

// The patch numbers in the order their "Executing patch" lines were written.
std::vector<int> executedPatches() {
    std::vector<int> numbers;
    const std::string prefix = "Executing patch";
    for (const std::string& line : TraceLog::captured())
        if (line.rfind(prefix, 0) == 0) numbers.push_back(std::stoi(line.substr(prefix.size())));
    return numbers;
}

std::vector<int> recordedPatches(TestDatabase& t) {
    std::vector<int> ids;
    if (auto rows = t.query({"SELECT id FROM Patches ORDER BY id"}))
        for (const DbRow& row : *rows)
            ids.push_back(static_cast<int>(row.getInt("id")));
    return ids;
}

TEST(DbControllerPatchTest, AFreshInstallRunsTheTenPatchesInNumericOrderOnce) {
    TestDatabase t;
    t.open();
    EXPECT_EQ(executedPatches(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(recordedPatches(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    std::set<std::string> tables;
    const DbResult rows = t.query(
        {"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"});
    ASSERT_TRUE(rows);
    for (const DbRow& row : *rows)
        tables.insert(row.getText("name"));
    EXPECT_EQ(tables, (std::set<std::string>{"APP_SETTINGS", "CATEGORY", "MATCH", "PLAYER",
                                             "Patches", "QUESTION_ROOT", "QUESTION_STEP",
                                             "REFERENCE_LIB", "SETTINGS", "VERSION"}));
    const auto order = TraceLog::captured();
    const auto at = [&](const std::string& line) {
        return std::find(order.begin(), order.end(), line) - order.begin();
    };
    EXPECT_LT(at("patchDb start"), at("Executing patch1.sql"));
    EXPECT_LT(at("Executing patch10.sql"), at("patchDb end"));
    EXPECT_LT(at("patchDb end"), at("reopen db"));

    TraceLog::startCapture();
    t.restart();
    EXPECT_TRUE(TraceLog::capturedContains("I already exist, ready to be used"));
    EXPECT_TRUE(executedPatches().empty());
    EXPECT_EQ(recordedPatches(t).size(), 10u);
}

TEST(DbControllerPatchTest, APatchAddedByAnUpdateRunsAloneAtTheNextStart) {
    TestDatabase t;
    t.open();
    t.dir().writePatch("patch11.sql", "ALTER TABLE PLAYER ADD COLUMN NICKNAME varchar(32)");
    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{11}));
    EXPECT_TRUE(TraceLog::capturedContains("Inserting to patched list in the database"));
    EXPECT_EQ(recordedPatches(t).back(), 11);
    EXPECT_TRUE(t.tryRun({"SELECT NICKNAME FROM PLAYER"}));
}

TEST(DbControllerPatchTest, AFailingPatchIsLeftUnrecordedAndTriedAgainAtTheNextStart) {
    TestDatabase t;
    t.dir().writePatch("patch11.sql", "CREATE TABLE BROKEN (");
    t.dir().writePatch("patch12.sql", "CREATE TABLE AFTER_BROKEN (ID INTEGER)");
    t.open();
    EXPECT_EQ(executedPatches(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(recordedPatches(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_TRUE(TraceLog::capturedContains("patch11.sql failed"));

    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{11}));

    t.dir().writePatch("patch11.sql", "CREATE TABLE MENDED (ID INTEGER)");
    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{11}));
    EXPECT_EQ(recordedPatches(t).size(), 12u);
}

TEST(DbControllerPatchTest, APatchOfTwoStatementsIsRefusedWhole) {
    // Running only the first statement would record a patch that did half its work.
    TestDatabase t;
    t.dir().writePatch("patch11.sql", "CREATE TABLE FIRST_HALF (ID INTEGER); CREATE TABLE X (");
    t.open();
    EXPECT_FALSE(t.tryRun({"SELECT * FROM FIRST_HALF"}));
    EXPECT_EQ(recordedPatches(t).size(), 10u);
}

TEST(DbControllerPatchTest, NamesThatOnlyLookLikePatchesAreLoggedAndNotRecorded) {
    TestDatabase t;
    // Listed (the name matches in any case, with any digits), but read back under the
    // name rebuilt from the number, which does not exist.
    t.dir().writePatch("PATCH11.SQL", "CREATE TABLE UPPER_CASE (ID INTEGER)");
    t.dir().writePatch("patch012.sql", "CREATE TABLE LEADING_ZERO (ID INTEGER)");
    // Not listed at all.
    t.dir().writePatch("patch13.sql.bak", "CREATE TABLE BACKUP (ID INTEGER)");
    t.dir().writePatch("patch.sql", "CREATE TABLE NO_NUMBER (ID INTEGER)");
    t.dir().writePatch("patch1a.sql", "CREATE TABLE LETTER (ID INTEGER)");
    t.open();

    EXPECT_EQ(executedPatches(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(recordedPatches(t).size(), 10u);
    EXPECT_TRUE(TraceLog::capturedContains("Cannot read patch11.sql"));
    EXPECT_TRUE(TraceLog::capturedContains("Cannot read patch12.sql"));
    EXPECT_FALSE(TraceLog::capturedContains("patch13"));
}

TEST(DbControllerPatchTest, AMissingPatchFolderIsLoggedAndTheDatabaseStillOpens) {
    TestDatabase t(false);
    std::filesystem::remove_all(t.dir().patchDir());
    t.open();
    EXPECT_TRUE(TraceLog::capturedContains("Cannot list the patch folder"));
    EXPECT_TRUE(TraceLog::capturedContains("patchDb end"));
    EXPECT_TRUE(t.db().isOpen());
    EXPECT_TRUE(recordedPatches(t).empty());
}

} // namespace
} // namespace tribolan
