/*
 * Checks the game's shared state: its defaults, how database rows are copied into it, the question
 * pools, the shuffle, the session time and the tracker. Each test starts from a reset instance,
 * with a virtual clock and a seeded random source put in by the fixture. Database answers are
 * either passed straight to the parse methods or supplied through hooks that call back at once, so
 * results can be checked on the next line.
 */
#include "core/Singleton.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace tribolan {
namespace {

DbRow row(std::map<std::string, DbValue> values) {
    return DbRow(std::move(values));
}
// rows({}) is a result with no rows, which is not the same as std::nullopt, no result at all. The
// parse tests use both.
DbResult rows(std::vector<DbRow> r) {
    return r;
}

class SingletonTest : public ::testing::Test {
protected:
    // The reset comes first, so that the clock and random source set after it are the ones the
    // test uses.
    void SetUp() override {
        Singleton::resetForTests();
        state().clock = &clock;
        state().random = &random;
        state().hooks = {};
    }
    // The instance outlives the fixture, while the clock and random source are fixture members and
    // the hooks capture locals of the test body. Clearing them keeps the instance from holding on
    // to dead objects.
    void TearDown() override {
        state().clock = nullptr;
        state().random = nullptr;
        state().hooks = {};
    }
    static Singleton& state() { return Singleton::getInstance(); }
    VirtualClock clock;
    Random random{42};
};

TEST_F(SingletonTest, OtherConstructionIsRefused) {
    try {
        // This compiles, so the refusal happens at run time: the constructor throws, while
        // getInstance() keeps returning the same object.
        Singleton other;
        FAIL() << "constructed a second Singleton";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "Error: you can't instantiate a Singleton. Use getInstance() instead.");
    }
    EXPECT_EQ(&Singleton::getInstance(), &Singleton::getInstance());
}

// Other tests lean on these defaults: 37 and 59 come back as the arguments of the question query,
// and 59 and the four times must survive an empty settings result.
TEST_F(SingletonTest, InitialValues) {
    auto& s = state();
    EXPECT_EQ(s.playerId, -1);
    EXPECT_EQ(s.matchId, -2);
    EXPECT_EQ(s.categoryId, 37);
    EXPECT_EQ(s.maximumQuestionsPerDay, 59);
    EXPECT_EQ(s.questionTimes, (std::vector<int>{28500, 27500, 30000, 45000}));
    EXPECT_EQ(s.lvlCosts, (std::vector<double>{-100, 600, 100000}));
    EXPECT_EQ(s.availableQuestionIds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(s.firstTimePopUp);
    EXPECT_FALSE(s.hasLibrary());
    EXPECT_FALSE(s.askInAcceptQ.empty());
}

struct NameCase {
    std::map<std::string, DbValue> columns;
    std::string expected;
};

TEST_F(SingletonTest, ParsePlayerDerivesTheDisplayName) {
    // An empty name, or one that is the e-mail address, gives way to the part of the address
    // before the @. An address without an @ is used whole, and an ordinary name is kept.
    const NameCase cases[] = {
        {{{"NAME", std::string("")}, {"EMAIL", std::string("ana@uni.br")}}, "ana"},
        {{{"NAME", std::string("ana@uni.br")}, {"EMAIL", std::string("ana@uni.br")}}, "ana"},
        {{{"NAME", std::string("")}, {"EMAIL", std::string("semarroba")}}, "semarroba"},
        {{{"NAME", std::string("Ana Souza")}, {"EMAIL", std::string("ana@uni.br")}}, "Ana Souza"},
    };
    for (const auto& c : cases) {
        // Set again for each case, since two cases in a row expect "ana" and a leftover value
        // would hide a parse that did nothing.
        state().userName = "Player";
        state().parsePlayer(rows({row(c.columns)}));
        EXPECT_EQ(state().userName, c.expected);
    }
}

TEST_F(SingletonTest, ParsePlayerSexAndCounters) {
    state().parsePlayer(rows({row({{"SEX_CHAR", std::string("X")},
                                   {"POINTS", int64_t{350}},
                                   {"DAILY_QUESTIONS", int64_t{4}},
                                   {"CORR_ANSD_QUEST", int64_t{3}},
                                   {"INCORR_ANSD_QUEST", dbNull()},
                                   {"PLEVEL", int64_t{2}},
                                   {"ID_EXT", int64_t{77}}})}));
    EXPECT_FALSE(state().isMan);
    EXPECT_EQ(state().userPoints, 350);
    EXPECT_EQ(state().questionCount, 4);
    EXPECT_EQ(state().corrAnsQuestions, 3);
    EXPECT_EQ(state().incorrAnsQuestions, 0); // NULL into an int gives 0
    EXPECT_EQ(state().currLvl, 2);
    EXPECT_EQ(state().playerIdExt, 77);
    // This row has a single column, so a parse has to cope with the others being absent.
    state().parsePlayer(rows({row({{"SEX_CHAR", std::string("M")}})}));
    EXPECT_TRUE(state().isMan);
}

// No result and an empty result are treated alike: the points stay at 9 and isMan keeps its
// default.
TEST_F(SingletonTest, ParsePlayerWithoutRowsChangesNothing) {
    state().userPoints = 9;
    state().parsePlayer(std::nullopt);
    state().parsePlayer(rows({}));
    EXPECT_EQ(state().userPoints, 9);
    EXPECT_TRUE(state().isMan);
}

TEST_F(SingletonTest, NewPlayerFollowsTheStoredMatch) {
    int64_t storedMatch = -1;
    // Captures storedMatch by reference, so changing the variable changes the answer to the next
    // query. It calls back before returning, so newPlayer is settled when parsePlayer() ends.
    state().hooks.queryPlayerMatches = [&](std::function<void(const DbResult&)> cb) {
        cb(rows({row({{"MATCH", storedMatch}})}));
    };
    state().parsePlayer(rows({row({{"SEX_CHAR", std::string("F")}})}));
    EXPECT_TRUE(state().newPlayer);
    storedMatch = 5; // true stays true
    state().parsePlayer(rows({row({{"SEX_CHAR", std::string("F")}})}));
    EXPECT_TRUE(state().newPlayer);
    // Parsing can raise the flag but does not lower it. A stored match of -1 raised it above, 5
    // left it true, and after this manual clearing 5 leaves it false.
    state().newPlayer = false;
    state().parsePlayer(rows({row({{"SEX_CHAR", std::string("F")}})}));
    EXPECT_FALSE(state().newPlayer);
}

TEST_F(SingletonTest, ParseSettingsCopiesTheRowAndKeepsDefaultsWithoutOne) {
    TraceLog::startCapture();
    state().parseSettings(rows({}));
    EXPECT_EQ(state().maximumQuestionsPerDay, 59);
    EXPECT_EQ(state().questionTimes, (std::vector<int>{28500, 27500, 30000, 45000}));

    std::vector<int>* timesBefore = &state().questionTimes;
    state().parseSettings(rows({row({{"TIME_DOOR", int64_t{11000}},
                                     {"TIME_PC", int64_t{20000}},
                                     {"TIME_PHONE", int64_t{15000}},
                                     {"TIME_MANAGER", int64_t{40000}},
                                     {"FIRST_ANS_CORR_VAL", int64_t{120}},
                                     {"FIRST_ANS_WRONG_VAL", int64_t{-40}},
                                     {"SEC_ANS_CORR_VAL", int64_t{90}},
                                     {"SEC_ANS_WRONG_VAL", int64_t{-60}},
                                     {"MAX_QUESTIONS_DAY", int64_t{12}},
                                     {"LEVEL2_VAL", int64_t{-50}},
                                     {"LEVEL3_VAL", int64_t{500}},
                                     {"LEVEL4_VAL", int64_t{9000}},
                                     {"MIN_LEVEL2_VAL", int64_t{600}},
                                     {"MIN_LEVEL3_VAL", int64_t{1800}},
                                     {"MIN_LEVEL4_VAL", int64_t{150000}}})}));
    TraceLog::stopCapture();
    EXPECT_EQ(&state().questionTimes, timesBefore); // updated in place
    // The order is door, PC, phone, manager, which is not the order of size: the phone's 15000
    // comes after the PC's 20000.
    EXPECT_EQ(state().questionTimes, (std::vector<int>{11000, 20000, 15000, 40000}));
    EXPECT_EQ(state().maximumQuestionsPerDay, 12);
    // The two points come from different answers: the accepted value is the first answer's 120,
    // but the wrong value is the second answer's -60, not the first's -40.
    EXPECT_EQ(state().questionAccpetPoint, 120);
    EXPECT_EQ(state().questionWrongPoint, -60);
    // Costs come from the LEVEL columns and minimums from the MIN_LEVEL ones. The whole numbers in
    // the row are stored as doubles.
    EXPECT_EQ(state().lvlCosts, (std::vector<double>{-50, 500, 9000}));
    EXPECT_EQ(state().minLvlCosts, (std::vector<double>{600, 1800, 150000}));
    // The captured text can still be read after the capture has stopped.
    EXPECT_TRUE(TraceLog::capturedContains("Parsing settings: {"));
}

TEST_F(SingletonTest, AvailableQuestionPools) {
    // Only NPC = 1 puts a question in the manager pool. Both 0 and -1 go to the other pool, so 7
    // is split from 9 and 4, while the full list keeps the row order.
    auto result = rows({row({{"ID", int64_t{7}}, {"NPC", int64_t{1}}}),
                        row({{"ID", int64_t{9}}, {"NPC", int64_t{0}}}),
                        row({{"ID", int64_t{4}}, {"NPC", int64_t{-1}}})});
    state().parseAvailQuestions(result);
    EXPECT_EQ(state().availableQuestionIds, (std::vector<int>{7, 9, 4}));
    EXPECT_EQ(state().avaibleManagerIds, (std::vector<int>{7}));
    auto others = state().avaibleNotManagerIds;
    // Sorted first, so the test does not depend on the order inside this pool.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<int>{4, 9}));

    // The same rows are served again through the query, and the arguments are checked on the way.
    state().hooks.queryAvailableQuestions = [&](int category, int count, int level,
                                                std::function<void(const DbResult&)> cb) {
        EXPECT_EQ(category, 37);
        EXPECT_EQ(count, 59);
        EXPECT_EQ(level, 1);
        cb(result);
    };
    // This path ignores the NPC split: 7 moves to the pool for non-managers and the manager pool
    // is emptied.
    state().parseQuestionsNoDoor();
    EXPECT_TRUE(state().avaibleManagerIds.empty());
    others = state().avaibleNotManagerIds;
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<int>{4, 7, 9}));

    // Unlike the player and settings parsers, which keep their values when there is no row, this
    // one clears the lists.
    state().parseAvailQuestions(std::nullopt);
    EXPECT_TRUE(state().availableQuestionIds.empty());
    EXPECT_TRUE(state().avaibleNotManagerIds.empty());
}

TEST_F(SingletonTest, ShuffleKeepsTheElementsAndReachesOtherOrders) {
    std::vector<int> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
        auto list = original;
        state().shuffle(list);
        auto sorted = list;
        std::sort(sorted.begin(), sorted.end());
        // Comparing sorted copies shows that no element was lost, doubled or altered.
        EXPECT_EQ(sorted, original);
        // One shuffle may well return the original order, so it is enough that one of the twenty
        // differs.
        changed = changed || list != original;
    }
    EXPECT_TRUE(changed);
    // Any comparison outcome is safe, even one that always says "second first".
    testing::ScriptedRandom alwaysSecond({0.9});
    state().random = &alwaysSecond;
    auto list = original;
    state().shuffle(list);
    // Only the size is checked, as the resulting order is of no interest with such a one-sided
    // source.
    EXPECT_EQ(list.size(), original.size());
}

TEST_F(SingletonTest, SessionTimeCountsFromStartThenFromTheLatestNewGame) {
    clock.advance(90700);
    // 90,700 ms reads as 90: the fraction is dropped, not rounded.
    EXPECT_EQ(state().getSessionTime(), 90);
    // Whole seconds are stored here. With 90.7 kept instead, the later reading would be 61 and not
    // 62.
    state().setNewSessionInitialTime();
    state().newSession = true;
    clock.advance(61500);
    EXPECT_EQ(state().getSessionTime(), 62); // 152.2 s less the 90 s stored, truncated
}

TEST_F(SingletonTest, TrackerIsMadeOnce) {
    int made = 0;
    // Counts how often a tracker is built; the recording one sends nothing out of the test.
    state().hooks.makeTracker = [&] {
        ++made;
        return std::make_shared<RecordingTracker>();
    };
    int firstView = 0, secondView = 0;
    // The two ints serve only as distinct addresses for the views; their values play no part.
    state().initTracker(&firstView);
    auto tracker = state().tracker;
    ASSERT_TRUE(tracker);
    state().initTracker(&secondView); // every later screen asks again
    state().initTracker(&firstView);
    EXPECT_EQ(made, 1);
    // Later calls, for a new view or a known one, must leave the same object in place.
    EXPECT_EQ(state().tracker, tracker);
}

} // namespace
} // namespace tribolan
