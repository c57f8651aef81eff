// The statement builders against the real schema: conversions of values, texts kept
// intact, NULLs where a value is absent, and the builders' own rules.

#include "storage/SQLCreator.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace tribolan {
namespace {

using test::TestDatabase;

// Runs each statement built by SQLCreator on a real database and reads the row back, so that
// values are judged by what is stored and not by the SQL text. The fixture opens a new database
// for each test, while the builder is the one shared instance. Texts of questions, steps and
// library entries lose their carriage returns on the way; player names do not. Some inserts
// replace a row with the same ID and others refuse it, and the tests pin down which does which.
class SQLCreatorTest : public ::testing::Test {
protected:
    void SetUp() override { t.open(); }

    // Expects exactly one row. Otherwise it records a failure and returns an empty DbRow, so the
    // test goes on to its own checks instead of reading a row that is not there.
    DbRow row(const std::string& sql) {
        DbResult rows = t.query({sql});
        EXPECT_TRUE(rows && rows->size() == 1) << sql;
        return rows && !rows->empty() ? rows->front() : DbRow();
    }

    // Fixes the columns the tests do not vary and leaves ID, text, title, insert date and
    // correctness to the caller. The arguments are matched by position, so a new parameter in the
    // builder has to be fitted in here too.
    Statement root(int64_t id, SQLCreator::OptText text, SQLCreator::OptText title,
                   SQLCreator::OptText dtInsert, SQLCreator::OptReal isCorrect) {
        return sql.insertQuestionRoot(id, true, text, "Sim, it's mine", "Não \"nunca\"", 37, 1,
                                      title, 0, false, std::nullopt, std::nullopt, 0, dtInsert,
                                      std::nullopt, isCorrect, 0, 1);
    }

    TestDatabase t;
    SQLCreator& sql = SQLCreator::getInstance();
};

TEST(SQLCreatorSingleTest, OnlyGetInstanceGivesABuilder) {
    EXPECT_EQ(&SQLCreator::getInstance(), &SQLCreator::getInstance());
    try {
        // The constructor can be reached from here but throws, so the rule is enforced when the
        // program runs and not by the compiler.
        SQLCreator other;
        FAIL() << "constructed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "Error: you can't instantiate a SQLCreator. Use getInstance() instead.");
    }
}

TEST_F(SQLCreatorTest, RootTextsAreStoredIntactButForCarriageReturns) {
    // Holds both kinds of quotes, a line end with a carriage return, and a semicolon followed by
    // SQL. Any of them would cut the statement short or alter the text if it were pasted in
    // unescaped.
    const std::string report = "O cliente disse: \"foi o d'Ávila\".\r\nDepois; DROP TABLE X;--";
    ASSERT_TRUE(t.tryRun(root(7, report, std::string("Título\r\n2"), std::nullopt, std::nullopt)));
    const DbRow r = row("SELECT * FROM QUESTION_ROOT WHERE ID = 7");
    // Only the \r has gone; the \n after it, the quotes and the words behind the semicolon are
    // stored as text.
    EXPECT_EQ(r.getText("TEXT"), "O cliente disse: \"foi o d'Ávila\".\nDepois; DROP TABLE X;--");
    EXPECT_EQ(r.getText("TITLE"), "Título\n2");
    EXPECT_EQ(r.getText("ANSWER_1"), "Sim, it's mine");
    EXPECT_EQ(r.getText("ANSWER_2"), "Não \"nunca\"");
    // Booleans as 1 and 0, absent values as NULL.
    EXPECT_EQ(r.get("ENABLED"), DbValue(dbInt(1)));
    EXPECT_EQ(r.get("ALREADY_ANSWER"), DbValue(dbInt(0)));
    EXPECT_TRUE(r.isNull("IS_CORRECT"));
    EXPECT_TRUE(r.isNull("WRONG_ANS_FEEDBACK"));
    EXPECT_TRUE(r.isNull("DT_INSERT"));
    // Zero is a value like any other and must not be stored as NULL.
    EXPECT_EQ(r.get("LEVEL"), DbValue(dbInt(0)));
    EXPECT_EQ(r.get("NPC"), DbValue(dbInt(1)));
}

TEST_F(SQLCreatorTest, ConvertedServerDatesAreStoredAndReadBackAsDates) {
    // formatDate writes no leading zeros, which SQLite's datetime() alone would turn
    // into NULL; the builders store the full form.
    const auto morning = DbController::formatDate("3/7/2015 1:05:09 AM");
    const auto evening = DbController::formatDate("3/7/2015 9:05:09 PM");
    const auto nextYear = DbController::formatDate("1/1/2016 12:00:00 AM");
    ASSERT_TRUE(morning && evening && nextYear);
    // The IDs are deliberately out of time order: 1 gets the evening and 2 the morning of the same
    // day. An order by ID would then differ from an order by date.
    ASSERT_TRUE(t.tryRun(root(1, "a", std::nullopt, evening, 1.0)));
    ASSERT_TRUE(t.tryRun(root(2, "b", std::nullopt, morning, 0.0)));
    ASSERT_TRUE(t.tryRun(root(3, "c", std::nullopt, nextYear, std::nullopt)));
    // A text that is no date does not make the insert fail; the column becomes NULL, as checked
    // below.
    ASSERT_TRUE(t.tryRun(root(4, "d", std::nullopt, std::string("not a date"), std::nullopt)));

    const DbRow r = row("SELECT DT_INSERT, IS_CORRECT FROM QUESTION_ROOT WHERE ID = 1");
    // std::get would throw on another alternative, so the type is settled first.
    ASSERT_TRUE(std::holds_alternative<DateTime>(r.get("DT_INSERT")));
    const DateTime d = std::get<DateTime>(r.get("DT_INSERT"));
    EXPECT_EQ(d, (DateTime{2015, 3, 7, 21, 5, 9}));
    // Passed as the real number 1.0 and read back as an integer.
    EXPECT_EQ(r.get("IS_CORRECT"), DbValue(dbInt(1)));
    EXPECT_EQ(row("SELECT IS_CORRECT FROM QUESTION_ROOT WHERE ID = 2").get("IS_CORRECT"),
              DbValue(dbInt(0)));
    EXPECT_TRUE(row("SELECT DT_INSERT FROM QUESTION_ROOT WHERE ID = 4").isNull("DT_INSERT"));

    // They compare in time order in the database itself.
    std::vector<int64_t> order;
    const DbResult rows =
        t.query({"SELECT ID FROM QUESTION_ROOT WHERE DT_INSERT IS NOT NULL ORDER BY DT_INSERT"});
    ASSERT_TRUE(rows);
    for (const DbRow& x : *rows)
        order.push_back(x.getInt("ID"));
    // 2 is 01:05:09 and 1 is 21:05:09 on 7 March 2015, and 3 is midnight of 1 January 2016. Row 4
    // has no date and is left out by the query.
    EXPECT_EQ(order, (std::vector<int64_t>{2, 1, 3}));
}

TEST_F(SQLCreatorTest, UpdateRootOverwritesEveryColumnButTheId) {
    // Starts with a title and a correctness value, so that the NULLs expected after the update
    // prove these columns were cleared and not merely never filled.
    ASSERT_TRUE(t.tryRun(root(9, "old", std::string("old"), std::nullopt, 1.0)));
    ASSERT_TRUE(t.tryRun(sql.updateQuestionRoot(
        9, false, "new\r", "a1", "a2", 40, 2, std::nullopt, 12, true, "fb", "img", -1, std::nullopt,
        DbController::formatDate("5/6/2016 4:03:02 PM"), std::nullopt, 3, 0)));
    // Without a WHERE, since row() demands a single row: this also shows that the update did not
    // add a second one.
    const DbRow r = row("SELECT * FROM QUESTION_ROOT");
    EXPECT_EQ(r.getInt("ID"), 9);
    EXPECT_EQ(r.getInt("ENABLED"), 0);
    EXPECT_EQ(r.getText("TEXT"), "new");
    EXPECT_EQ(r.getInt("ID_CATEGORY"), 40);
    EXPECT_TRUE(r.isNull("TITLE"));
    EXPECT_EQ(r.getInt("ID_NEXT_STEP"), 12);
    EXPECT_EQ(r.getInt("ALREADY_ANSWER"), 1);
    EXPECT_EQ(r.getInt("LIKE"), -1);
    // 5/6 is 6 May, because the month comes first, and 4 PM is hour 16.
    EXPECT_EQ(r.getDate("DT_EDIT"), (DateTime{2016, 5, 6, 16, 3, 2}));
    EXPECT_TRUE(r.isNull("IS_CORRECT"));
    EXPECT_EQ(r.getInt("LEVEL"), 3);
}

TEST_F(SQLCreatorTest, StepsKeepTheirTextsAndNullsAndRefuseAKnownId) {
    // Builds the same step with ID 3 each time; just the right answer differs, so a second run
    // that got through would be visible in CORR_ANS.
    const auto step = [&](const char* right) {
        return sql.insertStep(3, "w1 d'água", "w2\r\nline", "w3", std::nullopt, right, "t", 0, 7,
                              "Qual?", "f1", std::nullopt, "f3", std::nullopt, std::nullopt,
                              DbController::formatDate("3/7/2015 1:05:09 PM"), std::nullopt,
                              std::nullopt);
    };
    ASSERT_TRUE(t.tryRun(step("right")));
    const DbRow r = row("SELECT * FROM QUESTION_STEP WHERE ID = 3");
    EXPECT_EQ(r.getText("WRONG_ANS_1"), "w1 d'água");
    EXPECT_EQ(r.getText("WRONG_ANS_2"), "w2\nline");
    EXPECT_TRUE(r.isNull("WRONG_ANS_4"));
    EXPECT_TRUE(r.isNull("WRONG_ANS2_FEEDBACK"));
    EXPECT_TRUE(r.isNull("IS_CORRECT"));
    // The next step was passed as 0 and stays 0, while the absent optional values above became
    // NULL.
    EXPECT_EQ(r.getInt("ID_NEXT_STEP"), 0);
    EXPECT_EQ(r.getDate("DT_INSERT"), (DateTime{2015, 3, 7, 13, 5, 9}));

    // A plain insert: the known ID makes it fail, and the first row keeps its answer. Changing a
    // stored step takes updateStep.
    EXPECT_FALSE(t.tryRun(step("changed")));
    EXPECT_EQ(row("SELECT CORR_ANS FROM QUESTION_STEP").getText("CORR_ANS"), "right");

    ASSERT_TRUE(
        t.tryRun(sql.updateStep(3, "a", "b", std::nullopt, std::nullopt, "c", std::nullopt, 4, 7,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1.0)));
    const DbRow u = row("SELECT * FROM QUESTION_STEP");
    EXPECT_EQ(u.getText("CORR_ANS"), "c");
    EXPECT_TRUE(u.isNull("WRONG_ANS_3"));
    // An absent value overwrites too. A caller that wants to keep the insert date has to pass it
    // again.
    EXPECT_TRUE(u.isNull("DT_INSERT"));
    EXPECT_EQ(u.getInt("IS_CORRECT"), 1);
}

TEST_F(SQLCreatorTest, PlayerAndCategoryTextsAreStoredUnchanged) {
    ASSERT_TRUE(t.tryRun(sql.insertPlayer("fb-1", 1, "Ana\r\nd'Arc", "ana@x.br", "X")));
    const DbRow p = row("SELECT * FROM PLAYER");
    // Here the carriage return survives, unlike in question texts.
    EXPECT_EQ(p.getText("NAME"), "Ana\r\nd'Arc");
    EXPECT_EQ(p.getText("SEX_CHAR"), "X");
    // This value and the two below are not among the arguments; a new player begins with them.
    EXPECT_EQ(p.getInt("ID_EXT"), -1);
    EXPECT_EQ(p.getInt("POINTS"), 0);
    EXPECT_EQ(p.getInt("CURR_LVL_POINTS"), 0);

    ASSERT_TRUE(t.tryRun(sql.insertCategory(5, "Penal\r", true)));
    // The same ID 5 again, and this time it succeeds: a category is replaced, where a step is
    // refused.
    ASSERT_TRUE(t.tryRun(sql.insertCategory(5, "Civil 'novo'", false)));
    const DbRow c = row("SELECT * FROM CATEGORY");
    EXPECT_EQ(c.getText("NAME"), "Civil 'novo'");
    EXPECT_EQ(c.getInt("ENABLED"), 0);
    ASSERT_TRUE(t.tryRun(sql.deleteCategories()));
    // A query without rows gives an empty DbResult, not a list of length zero, so callers must
    // test it before using it.
    EXPECT_FALSE(t.query({"SELECT * FROM CATEGORY"}));
}

TEST_F(SQLCreatorTest, TwoSettingsInsertsLeaveOneRowWithTheSecondValues) {
    // Puts a first row in place with the values 1 to 15, none of which appears in the second set,
    // so a column left over from it would be noticed.
    ASSERT_TRUE(t.tryRun(sql.insertSettings(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
    // A different value for every column, so that two swapped columns show.
    const std::pair<const char*, int64_t> expected[] = {
        {"TIME_DOOR", 20001},      {"TIME_MANAGER", 45002},     {"TIME_PHONE", 15003},
        {"TIME_PC", 27504},        {"FIRST_ANS_CORR_VAL", 105}, {"FIRST_ANS_WRONG_VAL", -36},
        {"SEC_ANS_CORR_VAL", 107}, {"SEC_ANS_WRONG_VAL", -78},  {"MAX_QUESTIONS_DAY", 59},
        {"LEVEL2_VAL", -110},      {"LEVEL3_VAL", 611},         {"LEVEL4_VAL", 100012},
        {"MIN_LEVEL2_VAL", 713},   {"MIN_LEVEL3_VAL", 2014},    {"MIN_LEVEL4_VAL", 160015}};
    // The values are passed in the order of the table above, which thereby fixes which parameter
    // belongs to which column.
    ASSERT_TRUE(t.tryRun(sql.insertSettings(
        expected[0].second, expected[1].second, expected[2].second, expected[3].second,
        expected[4].second, expected[5].second, expected[6].second, expected[7].second,
        expected[8].second, expected[9].second, expected[10].second, expected[11].second,
        expected[12].second, expected[13].second, expected[14].second)));
    DbResult rows = t.query({"SELECT * FROM SETTINGS"});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const DbRow& s = rows->front();
    // The ID is not an argument. The row carries 1 after the second insert as well, which is why
    // that one replaces the first.
    EXPECT_EQ(s.getInt("ID"), 1);
    for (const auto& [column, value] : expected)
        EXPECT_EQ(s.getInt(column), value) << column;
}

TEST_F(SQLCreatorTest, LibraryEntriesAreReplacedByIdAndDeletedByRoot) {
    TraceLog::startCapture();
    ASSERT_TRUE(t.tryRun(sql.insertLibrary(1, 7, "http://x/a.pdf", "F", "Súmula 'vinculante'\r")));
    // The first argument is the entry's own ID and the second that of its root. Entry 1 exists
    // already, so its URL changes from a.pdf to b.pdf.
    ASSERT_TRUE(t.tryRun(sql.insertLibrary(1, 7, "http://x/b.pdf", "F", "Outra")));
    ASSERT_TRUE(t.tryRun(sql.insertLibrary(2, 8, "texto", "T", "Nota")));
    EXPECT_TRUE(TraceLog::capturedContains("INSERTING ROOTID 7"));
    EXPECT_EQ(row("SELECT URL FROM REFERENCE_LIB WHERE ID = 1").getText("URL"), "http://x/b.pdf");

    // 7 is the root's ID, not an entry's. Entry 1 hangs on root 7 and goes; entry 2 belongs to
    // root 8 and stays.
    ASSERT_TRUE(t.tryRun(sql.deleteLibrary(7)));
    EXPECT_TRUE(TraceLog::capturedContains("DELETING ROOTID 7"));
    EXPECT_EQ(row("SELECT ID FROM REFERENCE_LIB").getInt("ID"), 2);

    // Descriptions follow the rule for question texts: quotes and \n are kept, \r is dropped.
    ASSERT_TRUE(t.tryRun(sql.insertLibrary(3, 9, "u", "T", "Com \"aspas\"\r\nfim")));
    EXPECT_EQ(row("SELECT DESCRIPTION FROM REFERENCE_LIB WHERE ID = 3").getText("DESCRIPTION"),
              "Com \"aspas\"\nfim");
}

} // namespace
} // namespace tribolan
