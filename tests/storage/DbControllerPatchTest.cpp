// Patching at start: which patch files run, in which order, and what is recorded.

#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace tribolan {
namespace {

using test::TestDatabase;

// The patch numbers in the order their "Executing patch" lines were written.
std::vector<int> executedPatches() {
    std::vector<int> numbers;
    const std::string prefix = "Executing patch";
    // Cuts the prefix off and lets stoi stop at the first non-digit: "Executing patch15.sql"
    // leaves "15.sql", which gives 15. Only lines since the last startCapture() are seen, so tests
    // call that before a restart they want to judge alone.
    for (const std::string& line : TraceLog::captured())
        if (line.rfind(prefix, 0) == 0) numbers.push_back(std::stoi(line.substr(prefix.size())));
    return numbers;
}

/// The patches the game ships: the tables (1 to 10) and their indexes (11 to 15).
const std::vector<int> kShipped = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The additions go at the end as given, so pass them in ascending order and above 15 to match the
// sorted list from recordedPatches().
std::vector<int> shippedAnd(std::vector<int> more) {
    std::vector<int> all = kShipped;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

std::vector<int> recordedPatches(TestDatabase& t) {
    std::vector<int> ids;
    // Sorted by id, so the result can be compared with an ascending list and back() is the highest
    // number. A failed query gives an empty list.
    if (auto rows = t.query({"SELECT id FROM Patches ORDER BY id"}))
        for (const DbRow& row : *rows)
            ids.push_back(static_cast<int>(row.getInt("id")));
    return ids;
}

TEST(DbControllerPatchTest, AFreshInstallRunsTheShippedPatchesInNumericOrderOnce) {
    TestDatabase t;
    t.open();
    // Numeric order matters: sorted as text, patch10.sql would come before patch2.sql.
    EXPECT_EQ(executedPatches(), kShipped);
    EXPECT_EQ(recordedPatches(t), kShipped);

    std::set<std::string> tables;
    // The sqlite_ names are left out because SQLite creates such tables for itself.
    const DbResult rows = t.query(
        {"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"});
    ASSERT_TRUE(rows);
    for (const DbRow& row : *rows)
        tables.insert(row.getText("name"));
    EXPECT_EQ(tables, (std::set<std::string>{"APP_SETTINGS", "CATEGORY", "MATCH", "PLAYER",
                                             "Patches", "QUESTION_ROOT", "QUESTION_STEP",
                                             "REFERENCE_LIB", "SETTINGS", "VERSION"}));
    // Kept in a copy because the capture is started afresh below for the second start.
    const auto order = TraceLog::captured();
    const auto at = [&](const std::string& line) {
        return std::find(order.begin(), order.end(), line) - order.begin();
    };
    EXPECT_LT(at("patchDb start"), at("Executing patch1.sql"));
    EXPECT_LT(at("Executing patch15.sql"), at("patchDb end"));
    EXPECT_LT(at("patchDb end"), at("reopen db"));

    TraceLog::startCapture();
    t.restart();
    EXPECT_TRUE(TraceLog::capturedContains("I already exist, ready to be used"));
    EXPECT_TRUE(executedPatches().empty());
    EXPECT_EQ(recordedPatches(t).size(), kShipped.size());
}

TEST(DbControllerPatchTest, APatchAddedByAnUpdateRunsAloneAtTheNextStart) {
    TestDatabase t;
    t.open();
    // Written after the first start has recorded 1 to 15, so 21 is the one number still to run.
    // The gap from 15 to 21 is no obstacle.
    t.dir().writePatch("patch21.sql", "ALTER TABLE PLAYER ADD COLUMN NICKNAME varchar(32)");
    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{21}));
    EXPECT_TRUE(TraceLog::capturedContains("Inserting to patched list in the database"));
    EXPECT_EQ(recordedPatches(t).back(), 21);
    // Shows that the patch really changed the table and was not merely recorded.
    EXPECT_TRUE(t.tryRun({"SELECT NICKNAME FROM PLAYER"}));
}

TEST(DbControllerPatchTest, AFailingPatchIsLeftUnrecordedAndTriedAgainAtTheNextStart) {
    TestDatabase t;
    t.dir().writePatch("patch21.sql", "CREATE TABLE BROKEN (");
    t.dir().writePatch("patch22.sql", "CREATE TABLE AFTER_BROKEN (ID INTEGER)");
    t.open();
    // The failure of 21 does not stop 22 from running, and 22 alone is recorded beside the shipped
    // ones. The next start therefore tries 21 again and leaves 22 alone.
    EXPECT_EQ(executedPatches(), shippedAnd({21, 22}));
    EXPECT_EQ(recordedPatches(t), shippedAnd({22}));
    EXPECT_TRUE(TraceLog::capturedContains("patch21.sql failed"));

    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{21}));

    t.dir().writePatch("patch21.sql", "CREATE TABLE MENDED (ID INTEGER)");
    TraceLog::startCapture();
    t.restart();
    EXPECT_EQ(executedPatches(), (std::vector<int>{21}));
    // 15 shipped patches plus 21, now mended, and 22 make 17.
    EXPECT_EQ(recordedPatches(t).size(), kShipped.size() + 2);
}

TEST(DbControllerPatchTest, APatchOfTwoStatementsIsRefusedWhole) {
    // Running only the first statement would record a patch that did half its work.
    TestDatabase t;
    // The first statement is valid and the second is cut short, so finding FIRST_HALF afterwards
    // would mean the file had been run in part.
    t.dir().writePatch("patch21.sql", "CREATE TABLE FIRST_HALF (ID INTEGER); CREATE TABLE X (");
    t.open();
    EXPECT_FALSE(t.tryRun({"SELECT * FROM FIRST_HALF"}));
    EXPECT_EQ(recordedPatches(t).size(), kShipped.size());
}

TEST(DbControllerPatchTest, NamesThatOnlyLookLikePatchesAreLoggedAndNotRecorded) {
    TestDatabase t;
    // Listed (the name matches in any case, with any digits), but read back under the
    // name rebuilt from the number, which does not exist.
    t.dir().writePatch("PATCH21.SQL", "CREATE TABLE UPPER_CASE (ID INTEGER)");
    // The digits 022 give the number 22, so the file looked for is patch22.sql, hence the "Cannot
    // read" line expected below.
    t.dir().writePatch("patch022.sql", "CREATE TABLE LEADING_ZERO (ID INTEGER)");
    // Not listed at all.
    t.dir().writePatch("patch23.sql.bak", "CREATE TABLE BACKUP (ID INTEGER)");
    t.dir().writePatch("patch.sql", "CREATE TABLE NO_NUMBER (ID INTEGER)");
    t.dir().writePatch("patch1a.sql", "CREATE TABLE LETTER (ID INTEGER)");
    t.open();

    // A patch that cannot be read gets no "Executing patch" line, so the two listed names do not
    // show up here.
    EXPECT_EQ(executedPatches(), kShipped);
    EXPECT_EQ(recordedPatches(t).size(), kShipped.size());
    EXPECT_TRUE(TraceLog::capturedContains("Cannot read patch21.sql"));
    EXPECT_TRUE(TraceLog::capturedContains("Cannot read patch22.sql"));
    EXPECT_FALSE(TraceLog::capturedContains("patch23"));
}

// Without its patches the game has no tables and could keep nothing: the player is
// told the data cannot be opened, and the game does not go on to ready.
struct BrokenPatchesCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything. It changes
    // the patch folder before the database is opened.
    void (*breakThem)(const std::filesystem::path& patchDir);
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of BrokenPatchesCase.
void PrintTo(const BrokenPatchesCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenPatchesTest : public ::testing::TestWithParam<BrokenPatchesCase> {};

TEST_P(BrokenPatchesTest, ReportTheDataOpenFailure) {
    // With false the folder starts without the shipped patches: the Empty case relies on this by
    // changing nothing.
    TestDatabase t(false);
    GetParam().breakThem(t.dir().patchDir());
    std::optional<std::string> told;
    // Both listeners are set before open(), since the outcome is reported while it runs.
    DbController::setOpenFailureListener([&](const std::string& message) { told = message; });
    bool ready = false;
    DbController::setDbReadyListener([&] { ready = true; });
    t.open();
    EXPECT_TRUE(TraceLog::capturedContains("patchDb end"));
    ASSERT_TRUE(told) << "the player was told nothing";
    // Checks the start of the message only, so further detail may follow it.
    EXPECT_EQ(told->rfind(DbController::kOpenFailureMessage, 0), 0u);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(t.db().isOpen());
    EXPECT_TRUE(std::filesystem::exists(t.dir().dataDir() / DbController::kFileName))
        << "the file is left for a later start";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BrokenPatchesTest,
    ::testing::Values(BrokenPatchesCase{"Missing",
                                        [](const std::filesystem::path& dir) {
                                            std::filesystem::remove_all(dir);
                                        }},
                      BrokenPatchesCase{"NotAFolder",
                                        [](const std::filesystem::path& dir) {
                                            std::filesystem::remove_all(dir);
                                            // The folder has to be removed first; then a regular
                                            // file can take its path.
                                            std::ofstream(dir) << "not a folder";
                                        }},
                      BrokenPatchesCase{"Empty", [](const std::filesystem::path&) {}},
                      BrokenPatchesCase{"PatchesThatAreNoFiles",
                                        [](const std::filesystem::path& dir) {
                                            // Folders named like patches 1 to 10, the ones that
                                            // create the tables: the names fit, but there is no
                                            // file content to read.
                                            for (int n = 1; n <= 10; ++n)
                                                std::filesystem::create_directories(
                                                    dir / ("patch" + std::to_string(n) + ".sql"));
                                        }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
