// The local queries against a real database made by the game's patches.

#include "sync/LocalQueries.h"

#include "core/Singleton.h"
#include "storage/DbController.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace tribolan {
namespace {

using Q = LocalQueries;
using test::TestDatabase;

// Each test gets a new fixture object and so a new TestDatabase, opened in SetUp. Rows are written
// through the queries under test and read back through others. The helpers use what a callback
// left behind as soon as the query call returns, so they rely on the callback having run by then.
class LocalQueriesTest : public ::testing::Test {
protected:
    void SetUp() override { t.open(); }

    // A root with the columns the queries look at; the rest is filler.
    void addRoot(int id, int level, int category = 37, bool enabled = true, int answered = 0,
                 int npc = 0, int like = 0, std::optional<std::string> dtInsert = {}) {
        // Turns true once the insert has called back, so the check below fails if the callback is
        // dropped or comes later. The result itself is not looked at. A failing ASSERT leaves this
        // helper but not the test that called it.
        bool ok = false;
        Q::insertQuestionRoot(id, enabled, "relato", "sim", "não", category, 1, "título", 0,
                              answered, std::nullopt, std::nullopt, like, dtInsert, std::nullopt,
                              std::nullopt, level, npc, [&](const DbResult&) { ok = true; });
        ASSERT_TRUE(ok) << "root " << id;
    }

    // Without a value for correct, IS_CORRECT is stored as null, which means not yet answered.
    // Tests that need an answered step pass 1.0 or 0.0. Without dtInsert the step has no insert
    // date.
    void addStep(int id, int rootId, std::optional<double> correct = {},
                 std::optional<std::string> dtInsert = {}) {
        bool ok = false;
        Q::insertStep(id, "w1", "w2", std::nullopt, std::nullopt, "right", "t", 0, rootId, "p",
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      dtInsert, std::nullopt, correct, [&](const DbResult&) { ok = true; });
        ASSERT_TRUE(ok) << "step " << id;
    }

    // Returns the ID of the row that setPlayerInfo hands to its callback, or -1 when there is no
    // result. The check is an EXPECT because the fatal ASSERT macros compile only in functions
    // that return void.
    int addPlayer() {
        DbResult rows;
        Q::setPlayerInfo(1, "social-1", "Ana", "ana@x.br", [&](const DbResult& r) { rows = r; });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows ? static_cast<int>(rows->front().getInt("ID")) : -1;
    }

    // Returns a copy of the player's row. When the query gives no result, the check fails and an
    // empty row is returned, so the caller's own expectations still run and report.
    DbRow player(int id) {
        DbResult rows;
        Q::fetchPlayerInfo2(id, [&](const DbResult& r) { rows = r; });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows ? rows->front() : DbRow();
    }

    // Reads through fetchQuestionRating because that query has no level filter. fetchQuestionRoot
    // would hide a root whose level does not fit the session's currLvl.
    DbRow rootRow(int id) {
        DbResult rows;
        Q::fetchQuestionRating(id, [&](const DbResult& r) { rows = r; });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows ? rows->front() : DbRow();
    }

    // A set makes the comparison independent of row order. An absent result becomes an empty set,
    // so "no rows" can be compared like any other answer.
    static std::set<int> ids(const DbResult& rows) {
        std::set<int> out;
        if (rows)
            for (const DbRow& r : *rows)
                out.insert(static_cast<int>(r.getInt("ID")));
        return out;
    }

    TestDatabase t;
};

// Levels 0 and -1 both mean "offered at every level"; any other level must match exactly. At level
// 2 the roots 100, 101 and 2 pass, while 1 and 3 do not. Two queries must agree on this rule: one
// takes the level as an argument, the other reads it from the session.
TEST_F(LocalQueriesTest, TheLevelFilterOffersEveryLevelRootsAndTheLevelsOwn) {
    addRoot(100, 0);
    addRoot(101, -1);
    addRoot(1, 1);
    addRoot(2, 2);
    addRoot(3, 3);
    const std::map<int, std::set<int>> expected = {
        {1, {100, 101, 1}}, {2, {100, 101, 2}}, {3, {100, 101, 3}}};
    for (const auto& [level, want] : expected) {
        DbResult rows;
        Q::getAvailableQuestions(37, 59, level, [&](const DbResult& r) { rows = r; });
        EXPECT_EQ(ids(rows), want) << "level " << level;

        // fetchQuestionRoot has no level parameter, so the session must be on the level before the
        // ids are tried.
        Singleton::getInstance().currLvl = level;
        std::set<int> found;
        for (int id : {100, 101, 1, 2, 3})
            Q::fetchQuestionRoot(id, [&](const DbResult& r) {
                // A root that is filtered out arrives as an absent result, so r must be tested
                // before its first row is read.
                if (r) found.insert(static_cast<int>(r->front().getInt("ID")));
            });
        EXPECT_EQ(found, want) << "level " << level;
    }
}

TEST_F(LocalQueriesTest, AvailableQuestionsLeaveOutAnsweredDisabledAndOtherCategories) {
    // Roots 1 and 2 differ only in NPC, which decides the list they land in below. Each of the
    // other three roots breaks one condition of the query.
    addRoot(1, -1, 37, true, 0, 1);
    addRoot(2, -1, 37, true, 0, 0);
    addRoot(3, -1, 37, true, 1);  // answered in this match
    addRoot(4, -1, 37, false, 0); // disabled
    addRoot(5, -1, 38);           // another category
    DbResult rows;
    Q::getAvailableQuestions(37, 1, 1, [&](const DbResult& r) { rows = r; });
    EXPECT_EQ(ids(rows), (std::set<int>{1, 2})) << "the count does not limit the rows";
    for (const DbRow& r : *rows)
        EXPECT_EQ(r.values().size(), 2u); // ID and NPC

    Singleton& session = Singleton::getInstance();
    // The session sorts the rows by NPC: root 1 with NPC 1 goes to the manager list, root 2 with
    // NPC 0 to the other.
    session.parseAvailQuestions(rows);
    EXPECT_EQ(session.avaibleManagerIds, std::vector<int>{1});
    EXPECT_EQ(session.avaibleNotManagerIds, std::vector<int>{2});

    // The expectation inside the lambda would pass unnoticed if the lambda never ran. The flag
    // proves that an empty category still calls back, with an absent result.
    bool called = false;
    Q::getAvailableQuestions(99, 59, 1, [&](const DbResult& r) {
        called = true;
        EXPECT_FALSE(r);
    });
    EXPECT_TRUE(called);
}

// An answer closes the question when it is wrong, or when it is right and no step follows. Closing
// raises one counter and marks the root; a right answer in mid-chain does neither. The root's
// IS_CORRECT follows rootCorrect, not the last answer, so a wrong step after a right root stores 1
// although the question counts as lost.
TEST_F(LocalQueriesTest, AnswerQuestionStoresWonLostAndMiddleAnswers) {
    struct Case {
        const char* what;
        bool correct;
        // Copied into the session's nextStepQIds. kNoNextStep says the chain has ended; 12 says
        // another step follows.
        double nextStep;
        bool rootCorrect;
        bool rootMarked;
        int64_t rootIsCorrect; // when marked
        int64_t won, lost;     // counters stored (both start at 4 and 6)
    };
    const Case cases[] = {
        {"last right answer: won", true, Singleton::kNoNextStep, true, true, 1, 5, 6},
        {"wrong step after a right root: lost", false, 12, true, true, 1, 4, 7},
        {"wrong root: lost", false, 12, false, true, 0, 4, 7},
        {"right answer in mid-chain", true, 12, true, false, 0, 4, 6},
    };
    int rootId = 1;
    for (const Case& c : cases) {
        const int id = addPlayer();
        ASSERT_TRUE(t.tryRun({"UPDATE PLAYER SET CORR_ANSD_QUEST = 4, INCORR_ANSD_QUEST = 6"}));
        addRoot(rootId, -1);
        Singleton& session = Singleton::getInstance();
        // answerQuestion takes no argument for the next step or the root's outcome, so both must
        // be in the session before the call.
        session.nextStepQIds = c.nextStep;
        session.rootCorrect = c.rootCorrect;

        bool called = false;
        // The counter as it stood before this answer, chosen by the answer's outcome. The first
        // case passes 4 and finds 5 stored as won; the second passes 6 and finds 7 as lost. In
        // mid-chain 4 is passed and 4 remains.
        const int answerCount = c.correct ? 4 : 6;
        Q::answerQuestion(rootId, id, c.correct, 830, 130, answerCount, 12,
                          [&](const DbResult&) { called = true; });
        EXPECT_TRUE(called) << c.what;

        const DbRow p = player(id);
        EXPECT_EQ(p.getInt("POINTS"), 830) << c.what;
        EXPECT_EQ(p.getInt("CURR_LVL_POINTS"), 130) << c.what;
        EXPECT_EQ(p.getInt("DAILY_QUESTIONS"), 12) << c.what;
        EXPECT_EQ(p.getInt("CORR_ANSD_QUEST"), c.won) << c.what;
        EXPECT_EQ(p.getInt("INCORR_ANSD_QUEST"), c.lost) << c.what;

        const DbRow r = rootRow(rootId);
        EXPECT_EQ(r.getInt("ALREADY_ANSWER"), c.rootMarked ? 1 : 0) << c.what;
        if (c.rootMarked)
            EXPECT_EQ(r.get("IS_CORRECT"), DbValue(dbInt(c.rootIsCorrect))) << c.what;
        else
            EXPECT_TRUE(r.isNull("IS_CORRECT")) << c.what;
        // Roots stay in the table between rounds, so each case takes a new id and starts from an
        // unmarked root. The player is deleted instead.
        ++rootId;
        ASSERT_TRUE(t.tryRun({"DELETE FROM PLAYER"}));
    }
}

// Clearing makes roots available again by setting ALREADY_ANSWER to 0, but leaves LIKE and the
// root's IS_CORRECT alone. The steps do lose their outcome.
TEST_F(LocalQueriesTest, ClearAnswersKeepsLikesAndTheRootsOutcome) {
    addRoot(1, -1, 37, true, 1, 0, 1);
    addRoot(2, -1, 37, true, 1, 0, -1);
    // addRoot leaves IS_CORRECT null, so the outcomes are set here: one right and one wrong, to
    // show that both 1 and 0 survive.
    Q::setAnsweredRoot(1, 1);
    Q::setAnsweredRoot(2, 0);
    addStep(10, 1, 1.0);
    addStep(11, 1, 0.0);
    bool done = false;
    Q::clearAnswers([&] { done = true; });
    EXPECT_TRUE(done);

    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 0);
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 1);
    EXPECT_EQ(rootRow(1).getInt("IS_CORRECT", -9), 1);
    EXPECT_EQ(rootRow(2).getInt("LIKE"), -1);
    // The fallback of -9 keeps a lost value from passing as the stored 0.
    EXPECT_EQ(rootRow(2).getInt("IS_CORRECT", -9), 0);
    // Counts non-null values because a step answered wrongly already holds 0.0; setting the steps
    // to 0 would not be enough.
    EXPECT_EQ(t.value({"SELECT count(*) FROM QUESTION_STEP WHERE IS_CORRECT IS NOT NULL"}),
              DbValue(dbInt(0)));
}

TEST_F(LocalQueriesTest, NewGameWithoutACallbackStillResetsEverything) {
    const int id = addPlayer();
    ASSERT_TRUE(t.tryRun({"UPDATE PLAYER SET POINTS = 900, PLEVEL = 3, CORR_ANSD_QUEST = 4, "
                          "INCORR_ANSD_QUEST = 2, DAILY_QUESTIONS = 9, CURR_LVL_POINTS = 50"}));
    addRoot(1, -1, 37, true, 1, 0, 1);
    addStep(10, 1, 1.0);

    // No callback is passed, so the reset must be complete without anyone waiting for its result.
    Q::newGame(id, "F");

    const DbRow p = player(id);
    // The fallback of -1 tells a column really set to 0 from one that holds no value. PLEVEL is
    // checked apart, because a new game starts at level 1.
    for (const char* column :
         {"POINTS", "CORR_ANSD_QUEST", "INCORR_ANSD_QUEST", "DAILY_QUESTIONS", "CURR_LVL_POINTS"})
        EXPECT_EQ(p.getInt(column, -1), 0) << column;
    EXPECT_EQ(p.getInt("PLEVEL"), 1);
    EXPECT_EQ(p.getText("SEX_CHAR"), "F");
    // Starts as JSON null, which is not equal to false, so the check below also fails if the
    // setting is never handed over.
    nlohmann::json firstGame;
    t.db().getSetting(
        "FIRST_GAME", [&](const nlohmann::json& v) { firstGame = v; }, true);
    EXPECT_EQ(firstGame, false);
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 0);
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 1);
    EXPECT_EQ(t.value({"SELECT IS_CORRECT FROM QUESTION_STEP"}), DbValue(dbNull()));
}

TEST_F(LocalQueriesTest, NewGameHandsTheCallbackThePlayerOrNothing) {
    const int id = addPlayer();
    DbResult withInfo;
    Q::newGame(id, "M", [&](const DbResult& r) { withInfo = r; });
    ASSERT_TRUE(withInfo);
    EXPECT_EQ(withInfo->front().getText("SEX_CHAR"), "M");

    int calls = 0;
    // Starts as a present but empty list, which counts as true. The final EXPECT_FALSE can
    // therefore pass only if the callback replaced it with an absent result.
    DbResult without = std::vector<DbRow>{};
    Q::newGame(
        id, "M",
        [&](const DbResult& r) {
            ++calls;
            without = r;
        },
        false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(without);
}

TEST_F(LocalQueriesTest, NewestDateSelectsPutTheNewestFirstAndUndatedLast) {
    // Runs one of the date queries and returns what it handed over. As rows begins as a present
    // list, an absent result on return must have come from the callback.
    const auto newest = [&](auto fetch) {
        DbResult rows = std::vector<DbRow>{};
        bool called = false;
        fetch([&](const DbResult& r) {
            rows = r;
            called = true;
        });
        EXPECT_TRUE(called);
        return rows;
    };
    // With empty tables there is no row at all, so the result is absent. This differs from the
    // undated rows below, which do come back.
    EXPECT_FALSE(newest(Q::fetchDatesRootInsert));
    EXPECT_FALSE(newest(Q::fetchDatesStepEdit));

    addRoot(1, -1);
    addStep(10, 1);
    // One undated root and one undated step exist now. Each query must return a row whose single
    // column is null.
    for (auto fetch : {Q::fetchDatesRootInsert, Q::fetchDatesRootEdit, Q::fetchDatesStepInsert,
                       Q::fetchDatesStepEdit}) {
        DbResult rows = newest(fetch);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->front().values().size(), 1u);
        // The column name differs between the queries, so the value is taken from the row's first
        // entry instead of by name.
        EXPECT_TRUE(isNull(rows->front().values().begin()->second));
    }

    // The newest date belongs to root 3, neither the first nor the last inserted, so insertion
    // order cannot give the right answer. The undated root 1 is still in the table and must not
    // come first.
    addRoot(2, -1, 37, true, 0, 0, 0, DbController::formatDate("12/25/2014 12:30:00 PM"));
    addRoot(3, -1, 37, true, 0, 0, 0, DbController::formatDate("3/7/2015 1:05:09 AM"));
    addRoot(4, -1, 37, true, 0, 0, 0, DbController::formatDate("12/25/2014 9:30:00 PM"));
    DbResult rows = newest(Q::fetchDatesRootInsert);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u) << "only the newest is read";
    EXPECT_EQ(rows->at(0).getDate("DT_INSERT"), (DateTime{2015, 3, 7, 1, 5, 9}));
}

TEST_F(LocalQueriesTest, TextsShapedLikeSqlAreStoredAsPlainText) {
    // The quote and bracket would end a text literal and start a second statement if the name were
    // pasted into the SQL. Bound as a value, it comes back unchanged, and PLAYER is still there to
    // be read.
    const std::string name = "x'); DROP TABLE PLAYER;--";
    DbResult found;
    Q::insertPlayer2(4242, name, "a@b.c", "F", [](const DbResult&) {});
    Q::fetchPlayerInfo4(4242, [&](const DbResult& r) { found = r; });
    ASSERT_TRUE(found);
    // 4242 is stored as ID_EXT. The row has its own ID, which player() needs, so it is taken from
    // the row found.
    const DbRow p = player(static_cast<int>(found->front().getInt("ID")));
    EXPECT_EQ(p.getText("NAME"), name);
    EXPECT_EQ(p.getInt("SOCIAL_NET_TYPE"), 2);
    // The "F" passed to insertPlayer2 goes to SEX; SEX_CHAR keeps "X" until newGame sets it.
    EXPECT_EQ(p.getText("SEX_CHAR"), "X");
    EXPECT_EQ(p.getText("SEX"), "F");
    EXPECT_EQ(p.getInt("ID_EXT"), 4242);

    Q::insertReference({{"ID", 1},
                        {"ID_ROOT", 7},
                        {"URL", "x'); DELETE FROM REFERENCE_LIB;--"},
                        {"TYPE", "T"},
                        {"DESCRIPTION", "Lei d'Ouro"}});
    DbResult refs;
    Q::fetchReferenceLib(7, [&](const DbResult& r) { refs = r; });
    ASSERT_TRUE(refs);
    EXPECT_EQ(refs->front().getText("URL"), "x'); DELETE FROM REFERENCE_LIB;--");
    EXPECT_EQ(refs->front().getText("DESCRIPTION"), "Lei d'Ouro");
    Q::deleteReferenceLib(7);
    // refs still holds the earlier row, so the check below needs the callback to run and replace
    // it with an absent result.
    Q::fetchReferenceLib(7, [&](const DbResult& r) { refs = r; });
    EXPECT_FALSE(refs);
}

TEST_F(LocalQueriesTest, ASocialPlayerGetsTheDefaults) {
    const DbRow p = player(addPlayer());
    EXPECT_EQ(p.getText("SEX_CHAR"), "X");
    EXPECT_EQ(p.getText("SEX"), "X");
    EXPECT_EQ(p.getInt("ID_EXT"), -1);
    EXPECT_TRUE(p.isNull("MATCH"));
    // Compares the stored value itself, so a null cannot pass as 0.
    EXPECT_EQ(p.get("BONUS_POINTS"), DbValue(dbInt(0)));
    EXPECT_EQ(p.getInt("SOCIAL_NET_TYPE"), 1);
    EXPECT_EQ(p.getText("ID_SOCIAL_NET"), "social-1");
    EXPECT_TRUE(p.isNull("LAST_ACTIVE"));
}

// Two logins with one account on one installation (a lost save file) leave two rows;
// the queries that hand on "the first row" must give the older one whatever order the
// engine would otherwise return them in.
TEST_F(LocalQueriesTest, PlayerQueriesGiveTheOldestRowFirst) {
    // Makes SQLite return the rows of a SELECT without ORDER BY in reverse where it can, so a
    // query that merely relies on insertion order would give the newer row.
    t.query({"PRAGMA reverse_unordered_selects = 1"});
    // The four inserts get the IDs 1 to 4 in order: 1 and 2 share the external id 900, 3 and 4
    // share "fb-7". The older of each pair is thus 1 and 3.
    Q::insertPlayer2(900, "Ana", "ana@x.br", "F");
    Q::insertPlayer2(900, "Ana", "ana@x.br", "F");
    Q::setPlayerInfo(1, "fb-7", "Bia", "bia@x.br");
    Q::setPlayerInfo(1, "fb-7", "Bia", "bia@x.br");
    // Derives the values from the ID so that each row can be recognised: row 1 gets '2026-01-01
    // 10:00:00' and MATCH 1, row 2 gets '2026-01-02 10:00:00' and MATCH 2.
    t.query({"UPDATE PLAYER SET LAST_ACTIVE = '2026-01-0' || ID || ' 10:00:00', MATCH = ID"});

    auto firstId = [](const DbResult& r) {
        return r && !r->empty() ? r->front().getInt("ID") : -1;
    };
    DbResult rows;
    Q::fetchPlayerInfo4(900, [&](const DbResult& r) { rows = r; });
    EXPECT_EQ(firstId(rows), 1) << "university login";
    Q::fetchPlayerInfo("fb-7", [&](const DbResult& r) { rows = r; });
    EXPECT_EQ(firstId(rows), 3) << "social login";
    Q::getLastTime(1, [&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->front().getDate("LAST_ACTIVE")->day, 1) << "last active time";
    Q::fetchPlayerMatches([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->front().getInt("MATCH"), 1) << "the match of the new-player check";
}

TEST_F(LocalQueriesTest, TheDayResetWritesTheClocksLocalTimeAndNothingElseTouchesIt) {
    const int id = addPlayer();
    ASSERT_TRUE(t.tryRun({"UPDATE PLAYER SET DAILY_QUESTIONS = 30"}));
    t.clock().setLocalNow({2026, 3, 9, 7, 5, 3});
    Q::updateTime(id);
    // The cast returns the column as text, which shows the exact stored form: single digits are
    // padded, so 7:05:03 on 9 March becomes "2026-03-09 07:05:03".
    EXPECT_EQ(t.value({"SELECT CAST(LAST_ACTIVE AS TEXT) FROM PLAYER"}),
              DbValue(dbText("2026-03-09 07:05:03")));

    // A date unlike the clock's. If updateOfflinePlayer wrote lastPlay to LAST_ACTIVE, the hour
    // read below would be 0 instead of 7.
    Singleton::getInstance().lastPlay = DateTime{2015, 3, 7, 0, 0, 0};
    bool called = false;
    Q::updateOfflinePlayer(id, [&](const DbResult& r) {
        called = true;
        EXPECT_FALSE(r);
    });
    EXPECT_TRUE(called);

    DbResult last;
    Q::getLastTime(id, [&](const DbResult& r) { last = r; });
    ASSERT_TRUE(last);
    const auto when = last->front().getDate("LAST_ACTIVE");
    // Checks that the date column arrives as a DateTime and not as text, before its parts are
    // compared.
    ASSERT_TRUE(std::holds_alternative<DateTime>(last->front().get("LAST_ACTIVE")));
    EXPECT_EQ(when->hour, 7);
    EXPECT_EQ(when->minute, 5);
    EXPECT_EQ(player(id).getInt("DAILY_QUESTIONS"), 0);
}

TEST_F(LocalQueriesTest, GoLevelMovesTheSessionAtOnceAndClearsLevelPointsOnlyWhenAsked) {
    const int id = addPlayer();
    ASSERT_TRUE(t.tryRun({"UPDATE PLAYER SET CURR_LVL_POINTS = 80"}));
    // The expectation sits in the callback, so it sees the session as it is while goLevel is still
    // reporting: already on level 2. The false argument keeps the 80 level points.
    Q::goLevel(id, 2, 1500, false,
               [&](const DbResult&) { EXPECT_EQ(Singleton::getInstance().currLvl, 2); });
    EXPECT_EQ(player(id).getInt("PLEVEL"), 2);
    EXPECT_EQ(player(id).getInt("POINTS"), 1500);
    EXPECT_EQ(player(id).getInt("CURR_LVL_POINTS"), 80);

    // With true the 80 level points become 0. The empty callback must be accepted too.
    Q::goLevel(id, 3, 1400, true, {});
    EXPECT_EQ(Singleton::getInstance().currLvl, 3);
    EXPECT_EQ(player(id).getInt("CURR_LVL_POINTS"), 0);

    // Even when the statement cannot run, the session is on the new level.
    Singleton::getInstance().dbControl.reset();
    // This part comes last because the session no longer has its database controller, so reading
    // the player back is not possible; only currLvl is checked.
    Q::goLevel(id, 1, 0, true, {});
    EXPECT_EQ(Singleton::getInstance().currLvl, 1);
}

TEST_F(LocalQueriesTest, SettingsFromTheServerReplaceTheOneRow) {
    nlohmann::json reply = {{"settings",
                             {{"TIME_DOOR", 20000},
                              {"TIME_MANAGER", 45000},
                              {"TIME_PHONE", 15000},
                              {"TIME_PC", 21000},
                              {"FIRST_ANS_CORR_VAL", 100},
                              {"FIRST_ANS_WRONG_VAL", -30},
                              {"SEC_ANS_CORR_VAL", 100},
                              {"SEC_ANS_WRONG_VAL", -70},
                              {"MAX_QUESTIONS_DAY", 40},
                              {"LEVEL2_VAL", -100},
                              {"LEVEL3_VAL", 600},
                              {"LEVEL4_VAL", 100000},
                              {"MIN_LEVEL2_VAL", 700},
                              {"MIN_LEVEL3_VAL", 2000},
                              {"MIN_LEVEL4_VAL", 160000}}}};
    Q::insertSettings(reply);
    // The second insert differs in one value. Afterwards there must be one row holding 45, not two
    // rows or the old 40.
    reply["settings"]["MAX_QUESTIONS_DAY"] = 45;
    Q::insertSettings(reply);

    DbResult rows;
    Q::fetchSettingsFromDb([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    Singleton& session = Singleton::getInstance();
    session.parseSettings(rows);
    EXPECT_EQ(session.maximumQuestionsPerDay, 45);
    // The order is door, PC, phone, manager, which is not the order of the fields in the reply.
    EXPECT_EQ(session.questionTimes, (std::vector<int>{20000, 21000, 15000, 45000}));

    // Without a complete record nothing is stored and nothing is called.
    const nlohmann::json incomplete[] = {nullptr,
                                         nlohmann::json::object(),
                                         {{"settings", "none"}},
                                         {{"settings", {{"TIME_DOOR", 1}}}}};
    // The four cases are a null reply, an object without settings, settings that are text, and
    // settings with a single field.
    for (const auto& bad : incomplete) {
        bool called = false;
        Q::insertSettings(bad, [&](const DbResult&) { called = true; });
        EXPECT_FALSE(called) << bad.dump();
    }
    Q::fetchSettingsFromDb([&](const DbResult& r) { rows = r; });
    // The row from the last good reply is still there, so a rejected reply must not clear the
    // table first.
    EXPECT_EQ(rows->front().getInt("MAX_QUESTIONS_DAY"), 45);
}

TEST_F(LocalQueriesTest, CategoriesComeInIdOrderEnabledOrNot) {
    // ID 9 is inserted before 3 and is disabled, so the list must be sorted by the query and must
    // not filter on ENABLED.
    ASSERT_TRUE(t.tryRun({"INSERT INTO CATEGORY (ID, NAME, ENABLED) VALUES (9, 'b', 0), "
                          "(3, 'a', 1)"}));
    DbResult rows;
    Q::getCategories([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0).getInt("ID"), 3);
    EXPECT_EQ(rows->at(1).getInt("ID"), 9);
    Q::deleteCategories();
    Q::getCategories([&](const DbResult& r) { rows = r; });
    EXPECT_FALSE(rows);
}

TEST_F(LocalQueriesTest, RatingAndIdListsSeeEveryRoot) {
    // Root 5 has level 3 while the session is set to level 1, so a query with the level filter
    // would miss it. Roots and steps are both inserted with the higher id first, to show that the
    // lists are sorted by ID.
    addRoot(5, 3, 37, true, 0, 0, 1);
    addRoot(2, -1, 37, true, 1, 0, -1);
    addStep(20, 5);
    addStep(10, 5);
    Singleton::getInstance().currLvl = 1;
    DbResult rows;
    Q::fetchQuestionRating(5, [&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows) << "no level filter";
    Q::resetQuestionRating(5);
    EXPECT_EQ(rootRow(5).getInt("LIKE"), 0);

    Q::fetchRootId([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0).getInt("ID"), 2);
    // The id list also carries the answered mark and the like, so these can be read for all roots
    // without fetching each one.
    EXPECT_EQ(rows->at(0).getInt("ALREADY_ANSWER"), 1);
    EXPECT_EQ(rows->at(0).getInt("LIKE"), -1);
    Q::fetchStepId([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(0).getInt("ID"), 10);
    EXPECT_EQ(rows->at(1).getInt("ID"), 20);

    Q::setAnsweredStep(20, 1);
    Q::fetchQuestionStep(20, [&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows);
    // The step was added without an outcome; the fallback of -1 would show if setAnsweredStep had
    // stored nothing.
    EXPECT_EQ(rows->front().getInt("IS_CORRECT", -1), 1);
}

} // namespace
} // namespace tribolan
