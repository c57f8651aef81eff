// The SQLite wrapper: binding, result shapes, date columns, the statement cache and
// transactions, on a file of its own.

#include "platform/db/SqliteDatabase.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tribolan {
namespace {

// Exercises SqliteDatabase on a real file in a temporary folder, where SetUp creates the table T
// for each test. Statements go through run(), which leaves the error text in lastError so that a
// failing assertion can print it. T mixes plain columns with date-like ones, because the declared
// type decides how a stored text is read back. The CREATE TABLE in SetUp passes through the same
// statement cache as the tests' own statements, so it counts in cachedStatements().
class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SQLite can create a missing file but not a missing folder, so the folder has to exist
        // before the open.
        std::filesystem::create_directories(dir.dataDir());
        std::string error;
        ASSERT_TRUE(db.open((dir.dataDir() / "t.db").string(), true, error)) << error;
        ASSERT_TRUE(run("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER, R REAL, S TEXT, "
                        "D DATETIME, DAY date, W datetime2)"));
    }

    // Returns whether the statement ran; the rows are copied out only for a caller that passes
    // out.
    bool run(const Statement& s, DbResult* out = nullptr) {
        DbResult rows;
        std::string error;
        const bool ok = db.execute(s, rows, error);
        lastError = error;
        // This assignment happens on failure too, so a list left by an earlier call does not
        // survive. NoRowGivesNoList relies on that.
        if (out) *out = rows;
        return ok;
    }

    // Declared before db, so it is destroyed after it: the connection goes before the folder's
    // owner does.
    test::TempDataDir dir;
    // The capacity of 4 is small enough for one test to run more statement texts than fit.
    SqliteDatabase db{4};
    std::string lastError;
};

TEST_F(SqliteDatabaseTest, EveryKindOfValueIsBoundAndReadBack) {
    const DateTime when{2015, 3, 7, 13, 5, 9};
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. A path
    // through a double would give back ...992. The text carries both kinds of quotes and a line
    // break, which would matter if values were pasted into the SQL.
    ASSERT_TRUE(run(
        {"INSERT INTO T (ID, N, R, S, D) VALUES (?, ?, ?, ?, ?)",
         {dbInt(1), dbInt(9007199254740993LL), dbReal(2.5), dbText("it's \"quoted\"\r\n"), when}}))
        << lastError;
    ASSERT_TRUE(run({"INSERT INTO T (ID, N) VALUES (?, ?)", {dbInt(2), dbNull()}}));

    DbResult rows;
    ASSERT_TRUE(run({"SELECT * FROM T ORDER BY ID"}, &rows));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const DbRow& r = rows->at(0);
    EXPECT_EQ(r.getInt("N"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(r.getReal("R"), 2.5);
    EXPECT_EQ(r.getText("S"), "it's \"quoted\"\r\n");
    // The type is asserted first, because std::get throws on a variant that holds another type.
    ASSERT_TRUE(std::holds_alternative<DateTime>(r.get("D")));
    EXPECT_EQ(std::get<DateTime>(r.get("D")), when);
    // A NULL column is still part of the row: has() tells that the column is there, isNull() that
    // it has no value.
    EXPECT_TRUE(rows->at(1).has("N"));
    EXPECT_TRUE(rows->at(1).isNull("N"));
}

TEST_F(SqliteDatabaseTest, ATextWithAnEmbeddedNulByteIsBoundWhole) {
    // The length is given because a constructor from the pointer alone would stop at the NUL and
    // keep "antes". The 12 bytes are 5 for "antes", 1 for the NUL and 6 for "depois".
    const std::string text("antes\0depois", 12);
    ASSERT_TRUE(run({"INSERT INTO T (ID, S) VALUES (1, ?)", {dbText(text)}})) << lastError;
    DbResult rows;
    // SQLite's length() of a text stops at the first NUL and would give 5 even for a whole value.
    // On a BLOB it counts every byte.
    ASSERT_TRUE(run({"SELECT S, length(CAST(S AS BLOB)) AS BYTES FROM T"}, &rows));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->front().getInt("BYTES"), 12) << "the stored text was cut at the NUL";
    EXPECT_EQ(rows->front().getText("S"), text);
}

TEST_F(SqliteDatabaseTest, ADateTimeIsStoredAsSortableText) {
    ASSERT_TRUE(run({"INSERT INTO T (ID, D) VALUES (1, ?)", {DateTime{2015, 3, 7, 13, 5, 9}}}));
    DbResult rows;
    // typeof() shows the storage class SQLite really used. The cast is an expression without a
    // declared column type, so V comes back as the stored text and not as a DateTime.
    ASSERT_TRUE(run({"SELECT typeof(D) AS K, CAST(D AS TEXT) AS V FROM T"}, &rows));
    EXPECT_EQ(rows->front().getText("K"), "text");
    // Zero-padded fields from year down to second make the order of the texts the order of the
    // times.
    EXPECT_EQ(rows->front().getText("V"), "2015-03-07 13:05:09");
}

TEST_F(SqliteDatabaseTest, OnlyDateAndDateTimeColumnsReadAsDates) {
    // The values are bound as texts, not as DateTime, so only the declared column type can make a
    // difference on reading. S and W get the same valid date text that a date column would
    // convert.
    ASSERT_TRUE(run({"INSERT INTO T (ID, S, D, DAY, W) VALUES (1, ?, ?, ?, ?)",
                     {dbText("2015-03-07 13:05:09"), dbText("not a date"), dbText("2016-01-01"),
                      dbText("2015-03-07 13:05:09")}}));
    DbResult rows;
    ASSERT_TRUE(run({"SELECT S, D, DAY, W FROM T"}, &rows));
    const DbRow& r = rows->front();
    // A TEXT column and a type that only starts like DATETIME keep their text.
    EXPECT_TRUE(std::holds_alternative<std::string>(r.get("S")));
    EXPECT_TRUE(std::holds_alternative<std::string>(r.get("W")));
    // A date column whose text is not a date keeps the text rather than losing it.
    EXPECT_EQ(std::get<std::string>(r.get("D")), "not a date");
    // The declared type is matched without regard to case ("date").
    ASSERT_TRUE(std::holds_alternative<DateTime>(r.get("DAY")));
    // A text with no time part reads as midnight of that day.
    EXPECT_EQ(std::get<DateTime>(r.get("DAY")), (DateTime{2016, 1, 1, 0, 0, 0}));
}

TEST_F(SqliteDatabaseTest, NoRowGivesNoList) {
    // Starts as an empty list, so the check below can tell "reset to no list" from "left as it
    // was".
    DbResult rows = std::vector<DbRow>{};
    ASSERT_TRUE(run({"SELECT * FROM T"}, &rows));
    EXPECT_FALSE(rows.has_value());
    // Filled again, so that the INSERT has to clear it by itself.
    rows = std::vector<DbRow>{};
    ASSERT_TRUE(run({"INSERT INTO T (ID) VALUES (1)"}, &rows));
    EXPECT_FALSE(rows.has_value());
}

TEST_F(SqliteDatabaseTest, ReusedStatementsAreReboundAndEvictedOnesStillWork) {
    // The three runs share one SQL text and so one cached statement; only the bound values change.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(run({"INSERT INTO T (ID, N) VALUES (?, ?)", {dbInt(i), dbInt(i * 10)}}));
    EXPECT_EQ(db.cachedStatements(), 2u); // CREATE and INSERT

    // More texts than the cache holds (4): the oldest are finalized, and running one of
    // them again prepares it anew with the new values.
    const char* lookups[] = {"SELECT N FROM T WHERE ID = ?", "SELECT N + 0 FROM T WHERE ID = ?",
                             "SELECT N + 1 - 1 FROM T WHERE ID = ?",
                             "SELECT N * 1 FROM T WHERE ID = ?"};
    // The four lookups with CREATE and INSERT make six texts for four places. Each lookup runs
    // with IDs 1, 2 and 3 in turn and must give 10, 20 and 30; a statement still bound to ID 1
    // would give 10 for ID 2.
    for (int round = 0; round < 2; ++round) {
        for (int id = 1; id <= 3; ++id) {
            for (const char* sql : lookups) {
                DbResult rows;
                ASSERT_TRUE(run({sql, {dbInt(id)}}, &rows)) << lastError;
                ASSERT_TRUE(rows);
                // Each lookup names its result column differently, so the single value is taken by
                // position instead of by name.
                EXPECT_EQ(rows->front().values().begin()->second, DbValue(dbInt(id * 10))) << sql;
            }
        }
    }
    EXPECT_EQ(db.cachedStatements(), 4u);
}

TEST_F(SqliteDatabaseTest, RefusesWhatItCannotRunFaithfully) {
    struct Case {
        const char* what;
        Statement statement;
    };
    // SQLite itself would let some of these pass quietly: preparing a text compiles only its first
    // statement, and a placeholder without a value counts as NULL. The last case fails because an
    // INTEGER PRIMARY KEY takes no text that is not a number.
    const Case cases[] = {
        {"two statements in one text",
         {"INSERT INTO T (ID) VALUES (1); INSERT INTO T (ID) VALUES (2)"}},
        {"fewer values than placeholders", {"INSERT INTO T (ID, N) VALUES (?, ?)", {dbInt(1)}}},
        {"more values than placeholders", {"INSERT INTO T (ID) VALUES (?)", {dbInt(1), dbInt(2)}}},
        {"a syntax error", {"INSERT INTO T VALUES ("}},
        {"a constraint", {"INSERT INTO T (ID) VALUES ('x')"}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.statement)) << c.what;
        EXPECT_FALSE(lastError.empty()) << c.what;
    }
    DbResult rows;
    ASSERT_TRUE(run({"SELECT count(*) AS C FROM T"}, &rows));
    // Zero rows also proves that the first of the two INSERTs was not run before the text was
    // refused.
    EXPECT_EQ(rows->front().getInt("C"), 0);
    // A trailing semicolon or comment is still one statement.
    EXPECT_TRUE(run({"INSERT INTO T (ID) VALUES (3); -- done\n"})) << lastError;
}

TEST_F(SqliteDatabaseTest, RollbackUndoesAndCommitKeeps) {
    std::string error;
    ASSERT_TRUE(db.beginTransaction(error));
    EXPECT_TRUE(db.inTransaction());
    ASSERT_TRUE(run({"INSERT INTO T (ID) VALUES (1)"}));
    ASSERT_TRUE(db.rollback(error));
    ASSERT_TRUE(db.beginTransaction(error));
    ASSERT_TRUE(run({"INSERT INTO T (ID) VALUES (2)"}));
    ASSERT_TRUE(db.commit(error));
    EXPECT_FALSE(db.inTransaction());

    // Opening the file again shows what was really written to it. Without the create flag, a
    // missing file would fail here instead of giving an empty database.
    db.close();
    ASSERT_TRUE(db.open((dir.dataDir() / "t.db").string(), false, error)) << error;
    DbResult rows;
    ASSERT_TRUE(run({"SELECT ID FROM T"}, &rows));
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().getInt("ID"), 2);
}

TEST_F(SqliteDatabaseTest, OpenWithoutCreateFailsOnAMissingFile) {
    SqliteDatabase other;
    std::string error;
    EXPECT_FALSE(other.open((dir.dataDir() / "missing.db").string(), false, error));
    EXPECT_FALSE(other.isOpen());
    // A failed open must not leave an empty file behind, which a later open would accept.
    EXPECT_FALSE(std::filesystem::exists(dir.dataDir() / "missing.db"));
}

// The game opens its file again after the first download; the file must never be left
// without a connection, so a new one that cannot be opened leaves the old one working.
TEST_F(SqliteDatabaseTest, AReopenTakesTheNewConnectionOnlyOnceItIsOpen) {
    const std::string path = (dir.dataDir() / "t.db").string();
    int commits = 0;
    db.setCommitListener([&](int) { ++commits; });
    ASSERT_TRUE(run({"INSERT INTO T (ID) VALUES (1)"}));
    std::string error;
    ASSERT_TRUE(db.reopen(path, error)) << error;
    // A prepared statement belongs to the connection that made it, so none can be carried over to
    // the new one.
    EXPECT_EQ(db.cachedStatements(), 0u);
    // Set back to zero so that only the commit on the new connection is counted.
    commits = 0;
    ASSERT_TRUE(run({"INSERT INTO T (ID) VALUES (?)", {dbInt(2)}})) << lastError;
    EXPECT_EQ(commits, 1) << "the new connection tells this object of its commits";

    struct Case {
        const char* what;
        std::function<void(SqliteDatabase& other)> block; // what keeps the new one from opening
        std::string path;
    };
    const std::vector<Case> cases = {
        {"a file in a missing folder", [](SqliteDatabase&) {},
         (dir.dataDir() / "no" / "t.db").string()},
        {"the file locked by another program",
         [&](SqliteDatabase& other) {
             std::string e;
             // An ASSERT inside the lambda returns from the lambda only; the test itself goes on.
             ASSERT_TRUE(other.open(path, false, e)) << e;
             // The lock lasts as long as this transaction, which ends when other is closed.
             ASSERT_TRUE(other.executeOnce("BEGIN EXCLUSIVE", e)) << e;
         },
         path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SqliteDatabase other;
        c.block(other);
        EXPECT_FALSE(db.reopen(c.path, error));
        EXPECT_FALSE(error.empty());
        ASSERT_TRUE(db.isOpen());
        // Frees the lock, without which the INSERT through db below could not write.
        other.close();
        DbResult rows;
        ASSERT_TRUE(run({"SELECT ID FROM T ORDER BY ID"}, &rows)) << lastError;
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), 2u) << "the old connection goes on";
        // With two rows present the new ID is 10 + 2 = 12. The DELETE removes it again, so the
        // next case also finds exactly rows 1 and 2.
        ASSERT_TRUE(
            run({"INSERT INTO T (ID) VALUES (?)", {dbInt(10 + static_cast<int>(rows->size()))}}))
            << lastError;
        ASSERT_TRUE(run({"DELETE FROM T WHERE ID >= 10"})) << lastError;
    }
}

} // namespace
} // namespace tribolan
