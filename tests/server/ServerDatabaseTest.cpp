// The server's database file: an older file is brought up to the current schema without
// losing what it holds.

#include "ServerDatabase.h"
#include "ServerTestHarness.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

// A file as the first schema left it: one match with a case won (both steps right) and a case
// lost on a step, no results columns yet.
void writeFirstSchemaFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql = R"sql(
        CREATE TABLE SETTINGS (NAME TEXT PRIMARY KEY, VALUE INTEGER NOT NULL);
        INSERT INTO SETTINGS VALUES ('FIRST_ANS_CORR_VAL', 100), ('FIRST_ANS_WRONG_VAL', -30),
            ('SEC_ANS_CORR_VAL', 100), ('SEC_ANS_WRONG_VAL', -70);
        CREATE TABLE MATCH_ROOT (
            ID_MATCH INTEGER NOT NULL, ID_ROOT INTEGER NOT NULL, CORRECT INTEGER NOT NULL,
            LIKE_VALUE INTEGER NOT NULL, LEVEL INTEGER NOT NULL, PRIMARY KEY (ID_MATCH, ID_ROOT));
        CREATE TABLE MATCH_STEP (
            ID_MATCH INTEGER NOT NULL, ID_STEP INTEGER NOT NULL, ID_ROOT INTEGER NOT NULL,
            CORRECT INTEGER NOT NULL, PRIMARY KEY (ID_MATCH, ID_STEP));
        INSERT INTO MATCH_ROOT VALUES (1, 1, 1, 0, 1), (1, 3, 1, 0, 2), (1, 2, 0, 0, 0);
        INSERT INTO MATCH_STEP VALUES (1, 151, 1, 1), (1, 152, 1, 1), (1, 351, 3, 1),
            (1, 352, 3, 0);
        PRAGMA user_version = 1;
    )sql";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(ServerDatabase, AFileOfTheFirstSchemaGetsEachCasesResultFromItsAnswers) {
    testing::TempDir dir;
    const auto file = dir.path() / "tribolan-server.db";
    writeFirstSchemaFile(file);
    for (int opening = 0; opening < 2; ++opening) { // a second opening changes nothing
        ServerDatabase db(file);
        auto held = db.lock();
        SqlStatement rows =
            db.prepare("SELECT ID_ROOT, WON, POINTS, ANSWERED_AT FROM MATCH_ROOT ORDER BY ID_ROOT");
        const long long expected[][3] = {{1, 1, 300}, {2, 0, -30}, {3, 0, 130}};
        for (const auto& [root, won, points] : expected) {
            ASSERT_TRUE(rows.step());
            EXPECT_EQ(rows.integer(0), root);
            EXPECT_EQ(rows.integer(1), won) << root;
            EXPECT_EQ(rows.integer(2), points) << root;
            EXPECT_TRUE(rows.isNull(3)) << root;
        }
        EXPECT_FALSE(rows.step());
    }
}

} // namespace
} // namespace tribolan::server
