// The question update and merge against a real game database: what the merge writes,
// its progress reports, the frame runner's batch sizes on the virtual clock, failing
// commands, the request's date across updates, and a merge cut short by the end of the
// program. Requests go to the reference server through the recording relay.

#include "sync/QuestionUpdate.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/LocalQueries.h"
#include "sync/RequestDate.h"
#include "sync/SyncRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

namespace tribolan {
namespace {

using nlohmann::json;
using testing::SyncRig;

// Each test feeds questions to a synchroniser and then steps frames until its progress callback
// has recorded 100. Replies come either as JSON handed straight to setNewQuestions, which leaves
// out the request, or through updateQuestions and the relay. The vector `reports` is the shared
// end signal: a 100 left from an earlier update would satisfy the next wait at once, so it has to
// be cleared between two updates. Afterwards the tests compare the stored rows, the reports, the
// lock, the command counts, the merge-pending setting and the date parameter of the recorded
// request.
constexpr const char* kEpochRequestDateUtc = "01/01/1970 12:00:00AM";

/// A root record as the server writes it; no steps or references.
json rootRecord(int id) {
    // Every key is present, so a test can null or erase just the one it is about. DT_INSERT is
    // month first on a 12-hour clock: "3/7/2015 9:05:09 PM" must end up stored as 7 March 2015,
    // 21:05:09.
    return {{"ID", id},
            {"ENABLED", true},
            {"TEXT", "Relato do caso " + std::to_string(id)},
            {"ANSWER_1", "Aceitar"},
            {"ANSWER_2", "Recusar"},
            {"ID_CATEGORY", 37},
            {"CORRECT_ANSWER", 1},
            {"TITLE", "Caso " + std::to_string(id)},
            {"ID_NEXT_STEP", nullptr},
            {"ANSWERED", false},
            {"WRONG_ANS_FEEDBACK", nullptr},
            {"IMG_URL", nullptr},
            {"DT_INSERT", "3/7/2015 9:05:09 PM"},
            {"DT_EDIT", nullptr},
            {"IS_CORRECT", nullptr},
            {"LEVEL", 1},
            {"NPC", 0},
            {"REFERENCES", json::array()},
            {"STEP_LIST", json::array()}};
}

// A nextStep of 0 stands for "no next step" and is sent as JSON null, the way a root without steps
// sends it. IS_CORRECT is null as well, which the rating test relies on to see a local result
// overwritten.
json stepRecord(int id, int rootId, int nextStep = 0) {
    return {{"ID", id},
            {"CORR_ANS", "A certa"},
            {"TITLE", "Pergunta"},
            {"ID_NEXT_STEP", nextStep ? json(nextStep) : json(nullptr)},
            {"ID_ROOT", rootId},
            {"PROPOSITION", "Qual?"},
            {"IMG_URL", nullptr},
            {"DT_INSERT", "3/7/2015 9:05:09 PM"},
            {"DT_EDIT", nullptr},
            {"IS_CORRECT", nullptr},
            {"WRONG_ANS_1", "Errada 1"},
            {"WRONG_ANS2_FEEDBACK", nullptr},
            {"WRONG_ANS_2", "Errada 2"},
            {"WRONG_ANS1_FEEDBACK", nullptr},
            {"WRONG_ANS_3", nullptr},
            {"WRONG_ANS3_FEEDBACK", nullptr},
            {"WRONG_ANS_4", nullptr},
            {"WRONG_ANS4_FEEDBACK", nullptr}};
}

// The same record serves as a reply entry and as the argument of LocalQueries::insertReference, so
// local and served references differ only in their ids.
json referenceRecord(int id, int rootId) {
    return {{"ID", id},
            {"ID_ROOT", rootId},
            {"URL", "Texto " + std::to_string(id)},
            {"TYPE", "T"},
            {"DESCRIPTION", "Referência " + std::to_string(id)}};
}

// Ids run on from firstId and each record costs the merge exactly one command. With the default,
// the command with index i therefore writes root 5000 + i, which lets the tests name the row a
// given command should have written.
json rootsWithoutSteps(int count, int firstId = 5000) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(rootRecord(firstId + i));
    return list;
}

/// Sets the process's time zone while alive.
class TimeZone {
public:
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the variable changes. tzset makes the C library take up the new zone.
    // Tests that compare the epoch request date create one of these first, so that the expected
    // text does not depend on the machine's zone.
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // A variable that was unset before is unset again rather than set to an empty string, since
    // the two are different settings. The second tzset is needed so that later tests do not keep
    // running in this zone.
    ~TimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

class QuestionUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.openDatabase();
        open();
    }

    // The callback keeps `this`, so it may only fire while the fixture is alive. All reports of a
    // test land in the one vector, in the order they were made.
    void open() {
        controller = rig.controller(false);
        controller->progressCallback = [this](int percent) { reports.push_back(percent); };
    }

    QuestionUpdate& update() { return controller->questionUpdate(); }
    // Only the last value counts. An empty vector means that nothing has been reported yet, and a
    // stale 100 reads as finished.
    bool finished() const { return !reports.empty() && reports.back() == 100; }

    /// Hands the reply to the merge and runs frames until it reports 100.
    void merge(const json& reply) {
        // The merge gets a pointer to the caller's JSON. That object lives until this helper
        // returns, which is after the last frame of the merge.
        update().setNewQuestions(&reply);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run and may fail as well.
        ASSERT_TRUE(rig.runUntil([this] { return finished(); })) << "the merge did not end";
    }

    /// Runs the social question update against the relay until it reports 100.
    void socialUpdate(std::vector<int> roots = {}) {
        // Without this, the 100 of a previous update would end the wait below before the new
        // request had been answered.
        reports.clear();
        controller->updateQuestions(false, std::move(roots), true);
        ASSERT_TRUE(rig.runUntil([this] { return finished(); }, 120000))
            << "the question update did not end";
    }

    // The placeholder text makes a comparison fail with a readable message when no request was
    // sent, where calling back() on an empty list would be undefined.
    std::string lastRequestDate() {
        auto seen = rig.relay().requests("UpdateQuestionsSocial");
        return seen.empty() ? std::string("(none)") : seen.back().param("date");
    }

    // The statement must select a column called ID. A query that fails gives an empty set too, so
    // an expectation of "no rows" cannot tell the two apart.
    std::set<int64_t> ids(const std::string& sql) {
        std::set<int64_t> out;
        if (DbResult r = rig.query(Statement(sql)))
            for (const auto& row : *r)
                out.insert(row.getInt("ID"));
        return out;
    }

    DbRow root(int id) {
        DbResult r = rig.query(Statement("SELECT * FROM QUESTION_ROOT WHERE ID = ?", {dbInt(id)}));
        // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
        // value. On failure an empty row is returned, so the test goes on without reading a
        // front() that does not exist.
        EXPECT_TRUE(r && r->size() == 1) << "root " << id;
        return r && !r->empty() ? r->front() : DbRow();
    }

    // The result stays empty if the callback is not called, which keeps "no such setting" apart
    // from a stored false. The lambda writes into a local variable, so this relies on getSetting
    // calling it before it returns.
    std::optional<nlohmann::json> setting(const std::string& name) {
        std::optional<nlohmann::json> value;
        Singleton::getInstance().dbControl->getSetting(name,
                                                       [&](const nlohmann::json& v) { value = v; });
        return value;
    }

    /// The newest of every stored question date, in the request's form.
    std::string newestStoredDate() {
        // Insert and edit dates of both roots and steps take part, because an edit can be newer
        // than any insert. Rows without a date in the column are passed over. The result goes
        // through RequestDate::format so that it can be compared with the request parameter as
        // text.
        std::optional<DateTime> newest;
        for (const char* sql :
             {"SELECT DT_INSERT AS D FROM QUESTION_ROOT", "SELECT DT_EDIT AS D FROM QUESTION_ROOT",
              "SELECT DT_INSERT AS D FROM QUESTION_STEP", "SELECT DT_EDIT AS D FROM QUESTION_STEP"})
            if (DbResult r = rig.query(Statement(sql)))
                for (const auto& row : *r)
                    if (auto d = row.getDate("D"); d && (!newest || *d > *newest)) newest = d;
        EXPECT_TRUE(newest.has_value());
        return newest ? RequestDate::format(*newest) : "";
    }

    // Every root, step and reference is written by one command, so on a database that started
    // empty this sum can be compared with a command count.
    int64_t questionRows() {
        return rig.rows("QUESTION_ROOT") + rig.rows("QUESTION_STEP") + rig.rows("REFERENCE_LIB");
    }

    // Declared before the controller, so the fixture's own reference to the controller is dropped
    // before the rig is destroyed.
    SyncRig rig;
    std::shared_ptr<InitialController> controller;
    std::vector<int> reports;
};

// --- What the merge writes --------------------------------------------------------------

TEST_F(QuestionUpdateTest, OneRootWithoutStepsOrReferencesReportsTwoSixNinetyNineAndHundred) {
    json record = rootRecord(77);
    // A null LEVEL and an absent NPC are two different kinds of missing value, and both have to
    // come out as 0 below.
    record["LEVEL"] = nullptr;
    record.erase("NPC");
    rig.relay().answer("UpdateQuestionsSocial", 200, json::array({record}).dump());
    // The lock is taken by hand so that its release at the end of the merge can be seen. Left
    // free, the check below would pass even if the merge never touched it.
    controller->locks().take(LoadingLocks::QUESTIONS);

    socialUpdate();

    // The 2 comes before the reply is merged: an update that brings nothing reports only 2 and
    // 100, and an empty reply handed straight to the merge reports only 100. So 6 and 99 appear
    // only when there are rows to write.
    EXPECT_EQ(reports, (std::vector<int>{2, 6, 99, 100}));
    EXPECT_FALSE(controller->locks().taken(LoadingLocks::QUESTIONS));
    DbRow stored = root(77);
    EXPECT_EQ(stored.getText("TEXT"), "Relato do caso 77");
    // The fallback of -5 equals no expected value, so a column that could not be read would not
    // pass for a stored 0.
    EXPECT_EQ(stored.getInt("LEVEL", -5), 0) << "a missing level is stored as 0";
    EXPECT_EQ(stored.getInt("NPC", -5), 0);
    EXPECT_EQ(stored.getInt("ID_NEXT_STEP", -5), 0) << "no next step is stored as 0";
    EXPECT_TRUE(stored.isNull("IS_CORRECT"));
    EXPECT_EQ(stored.getInt("LIKE", -5), 0);
    ASSERT_TRUE(stored.getDate("DT_INSERT").has_value());
    EXPECT_EQ(*stored.getDate("DT_INSERT"), (DateTime{2015, 3, 7, 21, 5, 9}));
}

// Three owners of data meet here. LIKE belongs to the player and must survive, the answer marks
// and texts belong to the reply and overwrite the local ones, and the references of a root are
// replaced as a whole, but only for roots that the reply contains.
TEST_F(QuestionUpdateTest, KeepsTheLocalRatingTakesTheAnswerMarksAndReplacesReferences) {
    // Local: 7 liked with two entries, 8 disliked with one, 10 (not in the reply) with one.
    for (auto [id, like] : {std::pair{7, 1}, {8, -1}, {10, 1}})
        LocalQueries::insertQuestionRoot(id, true, "antigo", "a", "b", 37, 1, "t", 0, 0,
                                         std::nullopt, std::nullopt, like);
    LocalQueries::insertStep(71, "w1", "w2", std::nullopt, std::nullopt, "c", "t", 0, 7, "p",
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, 1.0);
    // Root 7 starts with two references so that a merge which merely adds 703, or removes just one
    // old entry, leaves a set different from the expected {703}.
    for (auto [id, rootId] : {std::pair{701, 7}, {702, 7}, {801, 8}, {1001, 10}})
        LocalQueries::insertReference(referenceRecord(id, rootId));

    json seven = rootRecord(7);
    seven["ANSWERED"] = true;
    seven["IS_CORRECT"] = 1;
    seven["TEXT"] = "novo";
    seven["REFERENCES"] = json::array({referenceRecord(703, 7)});
    seven["STEP_LIST"] = json::array({stepRecord(71, 7)});
    // The empty list is a statement by the server that root 8 has no references, and so it must
    // clear 801. Root 10 is absent from the reply, which says nothing about it, and keeps 1001.
    json eight = rootRecord(8); // REFERENCES empty
    json nine = rootRecord(9);
    nine["REFERENCES"] = json::array({referenceRecord(901, 9)});
    merge(json::array({seven, eight, nine}));

    DbRow r7 = root(7);
    EXPECT_EQ(r7.getInt("LIKE"), 1) << "a liked root stays liked";
    EXPECT_EQ(r7.getInt("ALREADY_ANSWER"), 1);
    EXPECT_EQ(r7.getInt("IS_CORRECT", -5), 1);
    EXPECT_EQ(r7.getText("TEXT"), "novo");
    EXPECT_EQ(root(8).getInt("LIKE"), -1) << "a disliked root stays disliked";
    EXPECT_EQ(root(9).getInt("LIKE", -5), 0) << "a new root has no rating";
    // The reply's null replaces whatever the local step held. Unlike LIKE, a step's result is not
    // carried over from the old row.
    EXPECT_TRUE(rig.query(Statement("SELECT IS_CORRECT FROM QUESTION_STEP WHERE ID = 71"))
                    ->front()
                    .isNull("IS_CORRECT"))
        << "the step takes the reply's empty result";

    EXPECT_EQ(ids("SELECT ID FROM REFERENCE_LIB WHERE ID_ROOT = 7"), (std::set<int64_t>{703}));
    EXPECT_TRUE(ids("SELECT ID FROM REFERENCE_LIB WHERE ID_ROOT = 8").empty())
        << "a root sent without references loses all of them";
    EXPECT_EQ(ids("SELECT ID FROM REFERENCE_LIB WHERE ID_ROOT = 9"), (std::set<int64_t>{901}));
    EXPECT_EQ(ids("SELECT ID FROM REFERENCE_LIB WHERE ID_ROOT = 10"), (std::set<int64_t>{1001}))
        << "a root the server did not send keeps its entries";
    // Three roots, references 703 and 901, and step 71 make 6. Removing the old references 701,
    // 702 and 801 is not counted as commands of its own.
    EXPECT_EQ(update().totalCommands(), 3 + 2 + 1) << "roots, references and steps";
    EXPECT_EQ(update().executedCommands(), update().totalCommands());
}

struct EmptyReplyCase {
    const char* name;
    std::optional<std::string> body; ///< nothing: no JSON at all
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages. Without it the parameter would be shown as raw bytes.
void PrintTo(const EmptyReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyReplyTest : public QuestionUpdateTest,
                       public ::testing::WithParamInterface<EmptyReplyCase> {};

TEST_P(EmptyReplyTest, EndsAtHundredInTheSameCallAndReleasesTheLock) {
    LocalQueries::insertQuestionRoot(3, true, "t", "a", "b", 37, 1, "t", 0, 0, std::nullopt,
                                     std::nullopt);
    controller->locks().take(LoadingLocks::QUESTIONS);
    const auto& body = GetParam().body;
    json reply = body ? json::parse(*body) : json();

    // With no body a null pointer is passed, and the default-constructed `reply` is there only so
    // that the other cases have an object to point to.
    update().setNewQuestions(body ? &reply : nullptr);

    // Checked before any frame has run, so the 100 and the release of the lock must both happen
    // inside setNewQuestions itself.
    EXPECT_EQ(reports, (std::vector<int>{100}));
    EXPECT_FALSE(controller->locks().taken(LoadingLocks::QUESTIONS));
    // A runner started by mistake would show up in these frames as a further report. The row count
    // then confirms that local root 3 was not removed by a reply without questions.
    rig.frames(3);
    EXPECT_EQ(reports, (std::vector<int>{100})) << "nothing runs afterwards";
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), 1);
}

// An object in place of a list counts as no questions, just like the empty list and the null
// pointer. The last argument turns each name into part of the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, EmptyReplyTest,
                         ::testing::Values(EmptyReplyCase{"EmptyList", "[]"},
                                           EmptyReplyCase{"NotJson", std::nullopt},
                                           EmptyReplyCase{"ErrorObject", R"({"error":"x"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The frame runner -------------------------------------------------------------------

/// The batch each frame ran, until the merge reports 100.
std::vector<int> batchSizes(SyncRig& rig, QuestionUpdate& update, const std::vector<int>& reports) {
    // Each frame's batch is the growth of executedCommands across that single frame, and frames
    // that ran nothing are left out. The cap of 2000 frames ends the loop for a merge that hangs,
    // and the caller's check for 100 then fails.
    std::vector<int> sizes;
    for (int frame = 0; frame < 2000 && (reports.empty() || reports.back() != 100); ++frame) {
        const int before = update.executedCommands();
        rig.frames(1);
        if (update.executedCommands() != before)
            sizes.push_back(update.executedCommands() - before);
    }
    return sizes;
}

// No command moves the virtual clock here, so no batch is slow. The sizes 3 to 16 make 14 batches
// with 133 commands, seven more batches of 16 bring that to 245, and the last one takes the
// remaining 5.
TEST_F(QuestionUpdateTest, FastBatchesGrowByOneFromThreeToSixteen) {
    const json reply = rootsWithoutSteps(250);
    update().setNewQuestions(&reply);

    std::vector<int> sizes = batchSizes(rig, update(), reports);

    std::vector<int> expected;
    // `done` is advanced by the batch just pushed before the next size is worked out, so the min
    // inside the loop cuts only the last batch to what is left.
    for (int done = 0, size = 3; done < 250; done += expected.back(), size = std::min(size + 1, 16))
        expected.push_back(std::min(size, 250 - done));
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), 250);
}

// The cost function gets the zero-based command index, and firstSizes holds only the start of the
// sequence, up to the point where the behaviour under test has shown itself.
struct SlowCase {
    const char* name;
    /// Milliseconds a command takes, by its index in the merge.
    std::function<int(int)> cost;
    std::vector<int> firstSizes;
};

void PrintTo(const SlowCase& c, std::ostream* os) {
    *os << c.name;
}

class SlowBatchTest : public QuestionUpdateTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowBatchTest, ASlowBatchMakesTheNextOneSmaller) {
    VirtualClock* clock = rig.app().virtualClock();
    ASSERT_NE(clock, nullptr);
    const auto& cost = GetParam().cost;
    // The hook runs before each command, when executedCommands still equals the index of the
    // command about to run. Moving the clock there makes the runner see a slow command without any
    // real waiting.
    update().beforeCommand = [&] { clock->advance(cost(update().executedCommands())); };
    const json reply = rootsWithoutSteps(120);
    update().setNewQuestions(&reply);

    std::vector<int> sizes = batchSizes(rig, update(), reports);

    const auto& want = GetParam().firstSizes;
    // This guards the range below, which would otherwise run past the end of `sizes` if the merge
    // took fewer batches than the case lists.
    ASSERT_GE(sizes.size(), want.size());
    EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + want.size()), want);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), 120) << "slow statements are still all written";
}

// The budget is 25 ms a batch, and one command is the least a frame runs, even when that command
// alone takes 30 ms. In SlowRun commands 7 to 18 are slow. They fill the batches of 5, 4 and 3,
// each of which shrinks the next by one, down to 2. That batch, commands 19 and 20, is fast again,
// so 3 and 4 follow.
INSTANTIATE_TEST_SUITE_P(
    Costs, SlowBatchTest,
    ::testing::Values(
        // 30 ms for every command: each batch is too slow, down to one command a frame.
        SlowCase{"EveryCommandSlow", [](int) { return 30; }, {3, 2, 1, 1, 1}},
        // The fourth batch (commands 12 to 17) is slow once: one smaller, then growing again.
        SlowCase{"OneSlowBatch", [](int i) { return i == 12 ? 30 : 0; }, {3, 4, 5, 6, 5, 6, 7}},
        // Exactly the budget is not too slow.
        SlowCase{"AtTheBudget", [](int i) { return i == 12 ? 25 : 0; }, {3, 4, 5, 6, 7, 8}},
        // Three slow batches in a row from the third on.
        SlowCase{"SlowRun",
                 [](int i) { return i >= 7 && i < 7 + 5 + 4 + 3 ? 30 : 0; },
                 {3, 4, 5, 4, 3, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failing commands -------------------------------------------------------------------

struct FailureCase {
    const char* name;
    /// Makes the reply; may install a failure through the seam.
    std::function<json(QuestionUpdate&)> prepare;
    /// Row ids that must be missing afterwards ("R5001" root, "S..." step).
    std::set<std::string> missing;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingCommandTest : public QuestionUpdateTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCommandTest, TheMergeStillEndsAtHundredWithTheOtherRowsWritten) {
    // The reply is prepared first because some cases also install a hook on the update, and it
    // must be in place before the first command runs.
    const json reply = GetParam().prepare(update());
    update().setNewQuestions(&reply);
    ASSERT_TRUE(rig.runUntil([this] { return finished(); }, 5000))
        << "a failing command kept the merge from ending; last report "
        << (reports.empty() ? -1 : reports.back());

    // A command that fails still counts as executed. If it did not, the count would never reach
    // the total and the merge could not tell that it was done.
    EXPECT_EQ(update().executedCommands(), update().totalCommands());
    EXPECT_FALSE(controller->locks().taken(LoadingLocks::QUESTIONS));
    std::set<std::string> missing;
    // The missing rows are worked out from the reply itself and compared as a whole set. A
    // neighbour lost together with the failing command shows up, and so does a row that should
    // have failed but was written.
    for (const auto& root : reply) {
        if (ids("SELECT ID FROM QUESTION_ROOT WHERE ID = " + root["ID"].dump()).empty())
            missing.insert("R" + root["ID"].dump());
        for (const auto& step : root["STEP_LIST"])
            if (ids("SELECT ID FROM QUESTION_STEP WHERE ID = " + step["ID"].dump()).empty())
                missing.insert("S" + step["ID"].dump());
    }
    EXPECT_EQ(missing, GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingCommandTest,
    ::testing::Values(
        FailureCase{"StepWithoutCorrectAnswer",
                    [](QuestionUpdate&) {
                        json list = rootsWithoutSteps(3);
                        json bad = stepRecord(500151, 5001);
                        // Root 5001 and the good step 500152, which comes after the bad one, must
                        // still be written, so a refused statement may not take the rest of its
                        // batch with it.
                        bad["CORR_ANS"] = nullptr; // NOT NULL in the schema
                        list[1]["STEP_LIST"] = json::array({bad, stepRecord(500152, 5001)});
                        return list;
                    },
                    {"S500151"}},
        FailureCase{"CommandThrows",
                    [](QuestionUpdate& u) {
                        // Index 1 is the second command, which writes root 5001. Since a failed
                        // command is counted too, the condition holds only once and commands 2 to
                        // 4 run normally.
                        u.beforeCommand = [&u] {
                            if (u.executedCommands() == 1) throw std::runtime_error("injected");
                        };
                        return rootsWithoutSteps(5);
                    },
                    {"R5001"}},
        FailureCase{"CommandThrowsANonException",
                    [](QuestionUpdate& u) {
                        u.beforeCommand = [&u] {
                            // An int is not derived from std::exception, so a handler for that
                            // type alone would let it escape from the frame. This case needs a
                            // handler that catches everything.
                            if (u.executedCommands() == 1) throw 42;
                        };
                        return rootsWithoutSteps(5);
                    },
                    {"R5001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestionUpdateTest, ABatchThatCannotBeCommittedLeavesTheMergeToBeRedone) {
    const json reply = rootsWithoutSteps(20);
    update().setNewQuestions(&reply);
    rig.frames(1); // the first batch (3) commits
    ASSERT_EQ(update().executedCommands(), 3);

    // Another connection holding the write lock keeps the next batch from being written.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(Singleton::getInstance().dbControl->databasePath().c_str(), &reader),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. Until the
    // COMMIT below, no other connection can write to the file.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Just one frame runs under the lock, so one batch is hit. The lock is then released, which
    // lets the later batches through and the merge come to its end.
    rig.frames(1);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    ASSERT_TRUE(rig.runUntil([this] { return finished(); }));

    ASSERT_LT(rig.rows("QUESTION_ROOT"), 20) << "the blocked batch was not written";
    // The merge reports 100 in spite of the lost rows, so the setting left at true is what tells
    // the next update that the local set has gaps.
    EXPECT_EQ(setting(QuestionUpdate::kMergePending), nlohmann::json(true))
        << "rows were lost: the next update must ask for the whole set again";
}

// --- The request's date -----------------------------------------------------------------

TEST_F(QuestionUpdateTest, NoDatedQuestionAsksFromNineteenSeventyAndGetsTheWholeSet) {
    TimeZone utc("UTC0");
    // The row is there but has no dates, so the update finds nothing to start from and falls back
    // to the epoch, as it would on an empty table.
    LocalQueries::insertQuestionRoot(99999, true, "sem data", "a", "b", 37, 1, "t", 0, 0,
                                     std::nullopt, std::nullopt);
    socialUpdate();

    EXPECT_EQ(lastRequestDate(), kEpochRequestDateUtc);
    const json whole =
        rig.serverGet("UpdateQuestionsSocial", {{"roots", "[]"}, {"date", kEpochRequestDateUtc}});
    ASSERT_TRUE(whole.is_array());
    // The extra one is the undated local root 99999, which the merge leaves in place.
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), static_cast<int64_t>(whole.size()) + 1);
    EXPECT_EQ(reports.front(), 2);
    EXPECT_EQ(reports.back(), 100);
}

TEST_F(QuestionUpdateTest, RepeatedUpdatesKeepTheNewestDateEverSeen) {
    TimeZone utc("UTC0");
    socialUpdate();
    ASSERT_EQ(lastRequestDate(), kEpochRequestDateUtc);
    const std::string newest = newestStoredDate();
    const int64_t stored = questionRows();

    socialUpdate();
    EXPECT_EQ(lastRequestDate(), newest);
    // The reply to the newest date brings no rows, hence no 6 and no 99. The row count confirms
    // that nothing was added or lost.
    EXPECT_EQ(reports, (std::vector<int>{2, 100})) << "nothing changed since the newest date";
    EXPECT_EQ(questionRows(), stored);

    // The local rows get older dates: the date already seen still wins.
    rig.query(
        Statement("UPDATE QUESTION_ROOT SET DT_INSERT = '2001-01-01 00:00:00', DT_EDIT = NULL"));
    // With every row now dated 2001, a request date taken from the tables alone would be 2001.
    // Seeing the earlier date again shows that it is remembered apart from the rows.
    rig.query(
        Statement("UPDATE QUESTION_STEP SET DT_INSERT = '2001-01-01 00:00:00', DT_EDIT = NULL"));
    socialUpdate();
    EXPECT_EQ(lastRequestDate(), newest);
}

TEST_F(QuestionUpdateTest, RedoingAnUnfinishedMergeStillAsksForThisUniversityPlayer) {
    TimeZone utc("UTC0");
    const int account = rig.universityPlayer(1);
    // With the id unset, the update has to find the account itself before it builds the request.
    // Otherwise player_id would not match the account checked below.
    Singleton::getInstance().playerIdExt = -1; // not read yet in this run
    Singleton::getInstance().dbControl->setSetting(QuestionUpdate::kMergePending, true);
    reports.clear();

    controller->updateQuestions();
    ASSERT_TRUE(rig.runUntil([this] { return finished(); }, 60000));

    auto asked = rig.relay().requests("FetchQuestionRoot");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().param("player_id"), std::to_string(account));
    // The pending flag forces the epoch date on this request as well, so the whole set is fetched
    // again for the university player and not just what is newer.
    EXPECT_EQ(asked.front().param("date"), kEpochRequestDateUtc);
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), SyncRig::sampleCaseCount());
}

// --- The whole set as the server serves it ----------------------------------------------

/// A new synchroniser on the rig that reports its progress into `reports` and has begun
/// the social question update of the whole set.
std::shared_ptr<InitialController> startSocialUpdate(SyncRig& rig, std::vector<int>& reports) {
    auto controller = rig.controller(false);
    // The vector is held by reference, so the caller must keep it alive for as long as the
    // synchroniser may still report.
    controller->progressCallback = [&reports](int p) { reports.push_back(p); };
    controller->updateQuestions(false, {}, true);
    return controller;
}

/// A stored text as the merge writes it: without carriage returns.
std::string stored(const json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

/// Every record served under `list` (or the roots themselves) is a row of `table` with
/// the same values in `columns`, and the table holds nothing else.
void expectStoredRowForRow(SyncRig& rig, const json& roots, const char* list, const char* table,
                           const std::vector<const char*>& columns) {
    // Keyed by id, so that rows can come back from the table in any order. A null `list` selects
    // the roots themselves instead of an array inside each root.
    std::map<int64_t, json> served;
    for (const json& root : roots)
        if (!list)
            served[root["ID"].get<int64_t>()] = root;
        else
            for (const json& item : root[list])
                served[item["ID"].get<int64_t>()] = item;
    DbResult rows = rig.query(Statement(std::string("SELECT * FROM ") + table));
    ASSERT_TRUE(rows);
    // Equal sizes here and the lookup of every row below work together: with unique row ids, no
    // served record can be missing and no extra row can hide.
    ASSERT_EQ(rows->size(), served.size()) << table;
    for (const auto& row : *rows) {
        auto record = served.find(row.getInt("ID"));
        ASSERT_NE(record, served.end()) << table << " " << row.getInt("ID");
        for (const char* column : columns) {
            // On a non-const object, operator[] adds a null for a key that is absent. A field that
            // the server left out is therefore expected to be null in the table.
            const json& value = record->second[column];
            if (value.is_null())
                EXPECT_TRUE(row.isNull(column)) << table << "." << column;
            else if (value.is_number_integer())
                EXPECT_EQ(row.getInt(column), value.get<int64_t>()) << table << "." << column;
            else
                EXPECT_EQ(row.getText(column), stored(value)) << table << "." << column;
        }
    }
}

TEST(QuestionMergeWholeSetTest, StoresEveryServedRootStepAndEntryRowForRow) {
    TimeZone utc("UTC0");
    // Enough cases that the reply is read on a worker, as the first start's is.
    SyncRig rig({.generatedCases = 300});
    rig.openDatabase();
    std::vector<int> reports;
    auto controller = startSocialUpdate(rig, reports);
    ASSERT_TRUE(rig.runUntil([&] { return !reports.empty() && reports.back() == 100; }, 120000));

    const json served =
        rig.serverGet("UpdateQuestionsSocial", {{"roots", "[]"}, {"date", kEpochRequestDateUtc}});
    ASSERT_TRUE(served.is_array());
    // This guards the test's own premise. If the generated set ever fell to 256 KiB or less, the
    // rows would still match but the worker path would no longer be covered.
    ASSERT_GT(served.dump().size(), 256u * 1024u) << "the reply must be read on a worker";
    expectStoredRowForRow(rig, served, nullptr, "QUESTION_ROOT",
                          {"TITLE", "TEXT", "ANSWER_1", "ANSWER_2", "ID_CATEGORY", "CORRECT_ANSWER",
                           "WRONG_ANS_FEEDBACK", "IMG_URL", "LEVEL", "NPC"});
    expectStoredRowForRow(rig, served, "STEP_LIST", "QUESTION_STEP",
                          {"ID_ROOT", "TITLE", "PROPOSITION", "CORR_ANS", "WRONG_ANS_1",
                           "WRONG_ANS_2", "WRONG_ANS1_FEEDBACK", "WRONG_ANS2_FEEDBACK"});
    expectStoredRowForRow(rig, served, "REFERENCES", "REFERENCE_LIB",
                          {"ID_ROOT", "URL", "TYPE", "DESCRIPTION"});
    EXPECT_EQ(controller->questionUpdate().executedCommands(),
              rig.rows("QUESTION_ROOT") + rig.rows("QUESTION_STEP") + rig.rows("REFERENCE_LIB"));
}

// --- A merge cut short ------------------------------------------------------------------

TEST(QuestionMergeCutShortTest, LeavesWholeBatchesAndIsRedoneWholeAtTheNextStart) {
    TimeZone utc("UTC0");
    SyncRig rig({.generatedCases = 150});
    rig.openDatabase();
    std::vector<int> reports;
    auto controller = startSocialUpdate(rig, reports);
    QuestionUpdate& update = controller->questionUpdate();
    // Bounded in game time, as the waits below: on a loaded machine the server's reply
    // of 150 cases may take many frames to come.
    ASSERT_TRUE(rig.runUntil([&] { return update.executedCommands() >= 40; }, 120000));
    const int total = update.totalCommands();
    const int done = update.executedCommands();
    ASSERT_LT(done, total) << "the merge must still be running";

    // `update` refers into this controller and must not be used from here on, which is why total
    // and done were copied beforehand.
    controller.reset();
    rig.restart(); // the program ends between two frames
    rig.openDatabase();

    auto count = [&] {
        return rig.rows("QUESTION_ROOT") + rig.rows("QUESTION_STEP") + rig.rows("REFERENCE_LIB");
    };
    // Each command writes one row, so equal numbers mean that every batch counted as executed had
    // been committed when the program ended, and that no part of a further one was.
    EXPECT_EQ(count(), done) << "every batch that ran is there, nothing more";
    // Cutting the merge at a batch boundary must not leave orphans, which holds only if a root is
    // written no later than its steps.
    EXPECT_EQ(rig.scalar(Statement("SELECT COUNT(*) FROM QUESTION_STEP s WHERE NOT EXISTS "
                                   "(SELECT 1 FROM QUESTION_ROOT r WHERE r.ID = s.ID_ROOT)")),
              0)
        << "no step without its root";
    std::optional<nlohmann::json> pending;
    Singleton::getInstance().dbControl->getSetting(QuestionUpdate::kMergePending,
                                                   [&](const nlohmann::json& v) { pending = v; });
    EXPECT_EQ(pending, nlohmann::json(true));

    // Emptying the recording lets the check below count the requests of the second run alone.
    // Clearing the reports keeps old values out of the wait for 100.
    rig.relay().clear();
    reports.clear();
    controller = startSocialUpdate(rig, reports);
    ASSERT_TRUE(rig.runUntil([&] { return !reports.empty() && reports.back() == 100; }, 120000));
    auto asked = rig.relay().requests("UpdateQuestionsSocial");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().param("date"), kEpochRequestDateUtc)
        << "the dates of a half-merged set are not trusted";
    EXPECT_EQ(count(), total);
    // Reset so that the value read next is really the new one. Without it, a callback that did not
    // run would leave the earlier true behind and blur the cause of a failure.
    pending.reset();
    Singleton::getInstance().dbControl->getSetting(QuestionUpdate::kMergePending,
                                                   [&](const nlohmann::json& v) { pending = v; });
    EXPECT_EQ(pending, nlohmann::json(false));

    // Once whole, the next update trusts the dates again.
    rig.relay().clear();
    reports.clear();
    controller->updateQuestions(false, {}, true);
    ASSERT_TRUE(rig.runUntil([&] { return !reports.empty() && reports.back() == 100; }));
    // With the flag back at false, the date comes from the stored questions again, so it must
    // differ from the epoch.
    EXPECT_NE(rig.relay().requests("UpdateQuestionsSocial").front().param("date"),
              kEpochRequestDateUtc);
}

} // namespace
} // namespace tribolan
