// The synchroniser against the reference server: the university player's match
// exchange and answers upload (read back from the server's match record and from the
// requests it received), the step walk, the match record and match state applied to
// the local database, the social players' synchronisation, and the new game.

#include "sync/InitialController.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "storage/DbController.h"
#include "sync/LocalQueries.h"
#include "sync/MainMenu.h"
#include "sync/QuestionUpdate.h"
#include "sync/ServerEndpoints.h"
#include "sync/SyncRig.h"
#include "sync/WebServiceTransport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tribolan {
namespace {

using nlohmann::json;
using testing::SyncRig;

// GoogleTest builds a new fixture for each test, so rig, account and firstMatch start afresh,
// while state() hands out the one Singleton instance. Tests therefore set the session fields they
// depend on themselves.
class SyncTest : public ::testing::Test {
protected:
    void SetUp() override { rig.openDatabase(); }

    Singleton& state() { return Singleton::getInstance(); }

    /// A main menu's synchronisation, run until no lock is taken.
    std::shared_ptr<InitialController> menuSync() {
        // The argument true starts the synchronisation at once. With false the controller is only
        // built, and the test sets its fields, takes its locks and calls its methods by hand.
        auto c = rig.controller(true);
        // Checked before the wait below: if no lock had ever been registered, "no lock is taken"
        // would hold at once and the helper would pass without any synchronisation.
        EXPECT_TRUE(c->locks().anyKnown()) << "the synchronisation did not start";
        const bool ended = rig.runUntil([&] { return !c->locks().anyTaken(); });
        EXPECT_TRUE(ended) << "the synchronisation did not end";
        // On a timeout the captured trace lines that speak of an I/O error or a problem are
        // reported as failures too, so the test output shows why the locks stayed taken.
        if (!ended)
            for (const auto& line : TraceLog::captured())
                if (line.find("ioError") != std::string::npos ||
                    line.find("problem") != std::string::npos)
                    ADD_FAILURE() << line;
        return c;
    }

    /// A university player's first synchronisation: a match on the server and the set.
    std::shared_ptr<InitialController> firstUniversitySync() {
        account = rig.universityPlayer(0);
        auto c = menuSync();
        // Read only after menuSync(), since the session gets its match id from the match state the
        // server sends back during the synchronisation.
        firstMatch = state().matchId;
        EXPECT_GT(firstMatch, 0);
        // Empties the relay's record, so that later counts, and upload() with its demand for
        // exactly one request, see only what follows this first synchronisation.
        rig.relay().clear();
        return c;
    }

    /// Marks a root answered as play does, with every step of its chain answered right.
    void answerRoot(int rootId, bool correct, bool withSteps = true) {
        // Writes straight to the tables, by-passing the game's own play code. A wrong root is
        // still an answered one: ALREADY_ANSWER is 1 in both cases and only IS_CORRECT differs.
        rig.query(
            Statement("UPDATE QUESTION_ROOT SET ALREADY_ANSWER = 1, IS_CORRECT = ? WHERE ID = ?",
                      {dbInt(correct ? 1 : 0), dbInt(rootId)}));
        // Without steps the chain keeps its empty results, as for a player who lost at the root
        // and never saw a step.
        if (!withSteps) return;
        int64_t step = rig.scalar(
            Statement("SELECT ID_NEXT_STEP FROM QUESTION_ROOT WHERE ID = ?", {dbInt(rootId)}));
        // Follows ID_NEXT_STEP until it reads as zero or less. The guard ends the walk after ten
        // steps, so a chain that loops back cannot hang the test.
        for (int guard = 0; step > 0 && guard < 10; ++guard) {
            rig.query(
                Statement("UPDATE QUESTION_STEP SET IS_CORRECT = 1 WHERE ID = ?", {dbInt(step)}));
            step = rig.scalar(
                Statement("SELECT ID_NEXT_STEP FROM QUESTION_STEP WHERE ID = ?", {dbInt(step)}));
        }
    }

    std::set<int64_t> answeredRoots() {
        // A set, so that tests compare which roots are answered whatever order the rows come in.
        std::set<int64_t> out;
        if (DbResult r = rig.query("SELECT ID FROM QUESTION_ROOT WHERE ALREADY_ANSWER = 1"))
            for (const auto& row : *r)
                out.insert(row.getInt("ID"));
        return out;
    }

    // Counts every step that holds a result, right or wrong: a stored 0.0 counts, only NULL does
    // not. Zero therefore means that no step has been played.
    int64_t answeredSteps() {
        return rig.scalar("SELECT COUNT(*) AS N FROM QUESTION_STEP WHERE IS_CORRECT IS NOT NULL");
    }

    DbRow player() {
        DbResult r = rig.query(Statement("SELECT * FROM PLAYER"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. On failure an empty row is handed back, so the caller's own
        // checks still run.
        EXPECT_TRUE(r && r->size() == 1);
        return r && !r->empty() ? r->front() : DbRow();
    }

    /// Runs frames until no request is in flight, twice over (a reply may send another).
    void settle() {
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(rig.runUntil([&] { return rig.app().http().inFlight() == 0; }));
            rig.frames(2);
        }
    }

    /// The one answers upload the server received since the relay was cleared.
    testing::RelayedRequest upload() {
        auto seen = rig.relay().requests("UpdateQuestionsInfo");
        EXPECT_EQ(seen.size(), 1u);
        // With no upload recorded an empty request is returned, as front() on an empty vector is
        // undefined; the test then fails on its parameters as well as on the count.
        return seen.empty() ? testing::RelayedRequest{} : seen.front();
    }

    SyncRig rig;
    // Both stay at -1 until a university player is set up. Tests that only use a social player
    // never fill them.
    int account = -1;
    int firstMatch = -1;
};

// --- The university player's synchronisation --------------------------------------------

TEST_F(SyncTest, AUniversityPlayersFirstSyncOpensAMatchThenMergesTheSet) {
    account = rig.universityPlayer(0);
    // The controller is started directly instead of through menuSync(), because this test has to
    // look at the locks while the synchronisation is still under way.
    auto c = rig.controller(true);
    ASSERT_TRUE(c->locks().taken(LoadingLocks::MATCH));
    ASSERT_TRUE(c->locks().taken(LoadingLocks::QUESTIONS));

    // The question request leaves only once the match state is in.
    ASSERT_TRUE(rig.runUntil([&] { return rig.relay().count("FetchQuestionRoot") > 0; }));
    // Seeing the question request means the match state has been applied, so the match lock is
    // already free, while the question lock stays until the merge of the reply ends.
    EXPECT_FALSE(c->locks().taken(LoadingLocks::MATCH));
    EXPECT_TRUE(c->locks().taken(LoadingLocks::QUESTIONS));
    ASSERT_TRUE(rig.runUntil([&] { return !c->locks().anyTaken(); }));

    // The three requests of the synchronisation leave in this order (the trace line of
    // each is written as it is sent) and reach the server before anything else.
    std::vector<std::string> leaving;
    // The trace shows the order of sending. The relay cannot show it, because requests in flight
    // together may arrive in another order.
    for (const auto& line : TraceLog::captured())
        for (const char* e : {"GetMatch?", "CategoriesEnabled?", "GetMobileSettings?"})
            if (line.find(e) != std::string::npos) leaving.push_back(e);
    EXPECT_EQ(leaving,
              (std::vector<std::string>{"GetMatch?", "CategoriesEnabled?", "GetMobileSettings?"}));
    auto sent = rig.relay().endpoints();
    // Five at least: the three opening requests, then the answers upload and the question request
    // that follow from their replies.
    ASSERT_GE(sent.size(), 5u);
    // Compared as a multiset, so the first three arrivals must be these three endpoints, in
    // whichever order they came.
    EXPECT_EQ(std::multiset<std::string>(sent.begin(), sent.begin() + 3),
              (std::multiset<std::string>{"GetMatch", "CategoriesEnabled", "GetMobileSettings"}));
    // A player without a match is named with -2 when asking for the match, but with -1 in the
    // upload, where it asks the server to open one. The two values are not interchangeable.
    EXPECT_EQ(rig.relay().requests("GetMatch").front().param("matchMobile"), "-2");
    const auto up = upload();
    EXPECT_EQ(up.param("matchId"), "-1") << "no match yet: a new one is opened";
    EXPECT_EQ(up.param("questionsJson"), "{questions:[]}");
    EXPECT_EQ(up.param("playerId"), std::to_string(account));
    EXPECT_EQ(rig.relay().requests("FetchQuestionRoot").front().param("player_id"),
              std::to_string(account));

    const json match = rig.serverMatch(account);
    // The same id has to end up in three places: the server's record, the session and the MATCH
    // column of the player row. The next synchronisation depends on the last one when the program
    // starts cold.
    EXPECT_EQ(match["ID"], state().matchId) << "the server's new match is the session's";
    EXPECT_EQ(player().getInt("MATCH"), state().matchId);
    EXPECT_EQ(state().userPoints, 0) << "the new-game bonus is not play points";
    EXPECT_EQ(state().bonusPoints, 50);
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), SyncRig::sampleCaseCount());
    EXPECT_GT(rig.rows("CATEGORY"), 0);
    EXPECT_EQ(rig.rows("SETTINGS"), 1);
}

// Answers given since the last synchronisation travel when the server's current match
// is the one the game played, also at a cold start of the program (the session knows no
// match yet, the player row does); a new game started elsewhere ends the local match.
struct MatchCase {
    const char* name;
    bool sessionKnowsMatch; ///< false: a cold start, the session's match id is -2
    bool newGameElsewhere;  ///< another installation opened a new match meanwhile
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class ContinueFromMatchTest : public SyncTest, public ::testing::WithParamInterface<MatchCase> {};

// Each case plays two roots, then synchronises again. Whether the server still holds firstMatch
// decides between the two branches at the end: the answers travel and come back, or they are
// dropped on both sides.
TEST_P(ContinueFromMatchTest, TheServersMatchDecidesWhetherLocalAnswersTravel) {
    const MatchCase& c = GetParam();
    firstUniversitySync();
    answerRoot(1, true);         // won: root and every step right
    // One root right and one wrong, so the server's two counters must each come to 1 and a swap
    // with the number of answered roots (2) would show.
    answerRoot(2, false, false); // lost at the root
    // Makes sure there are step results to lose; otherwise the later check that none are left
    // would hold without proving anything.
    ASSERT_GT(answeredSteps(), 0);
    // serverNewMatch() moves the server on to another match behind the local database's back, so
    // the player row still holds firstMatch.
    const int serverMatch = c.newGameElsewhere ? rig.serverNewMatch(account) : firstMatch;
    // With -2 in the session only the player row can supply the match, as after a restart of the
    // program.
    state().matchId = c.sessionKnowsMatch ? firstMatch : -2;

    menuSync();

    // Expected in all four cases: the session or, failing that, the player row yields firstMatch,
    // even when the server has since moved on to another match.
    EXPECT_EQ(rig.relay().requests("GetMatch").front().param("matchMobile"),
              std::to_string(firstMatch))
        << "the game names the match it played";
    const auto up = upload();
    // The upload names the server's current match, not the one the game asked about. After a new
    // game elsewhere these differ, which is why the old answers must not go along: they would
    // count for the wrong match.
    EXPECT_EQ(up.param("matchId"), std::to_string(serverMatch));
    const json match = rig.serverMatch(account);
    EXPECT_EQ(match["ID"], serverMatch);
    if (!c.newGameElsewhere) {
        // Only the start of each root is searched for, because the step list after it depends on
        // the chains of the sample set.
        EXPECT_NE(up.param("questionsJson").find("idRoot:1,correct:true"), std::string::npos)
            << up.param("questionsJson");
        EXPECT_NE(up.param("questionsJson").find("idRoot:2,correct:false"), std::string::npos);
        EXPECT_EQ(match["CORRECT_ANSWERS"], 1);
        EXPECT_EQ(match["INCORRECT_ANSWERS"], 1);
        // The local answers are replaced by the server's list during the synchronisation, so
        // finding both roots here shows that the server stored them and sent them back.
        EXPECT_EQ(answeredRoots(), (std::set<int64_t>{1, 2})) << "the server's ROOTS come back";
        EXPECT_EQ(player().getInt("CORR_ANSD_QUEST"), 1);
        EXPECT_EQ(player().getInt("INCORR_ANSD_QUEST"), 1);
    } else {
        EXPECT_TRUE(TraceLog::capturedContains("Should clean DB."));
        EXPECT_EQ(up.param("questionsJson"), "{questions:[]}") << "the upload holds no root";
        EXPECT_EQ(match["CORRECT_ANSWERS"], 0);
        EXPECT_EQ(match["INCORRECT_ANSWERS"], 0);
        EXPECT_TRUE(answeredRoots().empty());
        EXPECT_EQ(answeredSteps(), 0);
        EXPECT_EQ(player().getInt("POINTS", -1), 0);
    }
}

// The last argument names each instance after its case. GoogleTest needs these names to be unique
// within the suite and made of letters and digits, so a new case name must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Matches, ContinueFromMatchTest,
    ::testing::Values(MatchCase{"SameRun", true, false}, MatchCase{"ColdStart", false, false},
                      MatchCase{"NewGameElsewhere", true, true},
                      MatchCase{"ColdStartAfterANewGameElsewhere", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The step walk ----------------------------------------------------------------------

struct WalkCase {
    const char* name;
    const char* change; ///< SQL applied to the chain 1 -> 11 -> 12 -> 13 (right, wrong, right)
    const char* steps;  ///< the upload's steps of root 1
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class StepWalkTest : public SyncTest, public ::testing::WithParamInterface<WalkCase> {};

// Builds one answered root with its chain by hand, applies the case's change, and calls
// updatePlayer() alone. The text is checked twice: as the controller built it and as the server
// received it.
TEST_P(StepWalkTest, UploadsTheAnsweredStepsOfTheChain) {
    state().playerIdExt = rig.universityPlayer(1);
    // The ninth argument, 11, is the first step of the chain, the tenth marks the root answered,
    // and the thirteenth is the like that comes back as like:1 in the upload.
    LocalQueries::insertQuestionRoot(1, true, "t", "a", "b", 37, 1, "t", 11, 1, std::nullopt,
                                     std::nullopt, 1, std::nullopt, std::nullopt, 1.0, 2, 0);
    // Each pair is a step and the one after it; the 0 behind step 13 ends the chain.
    const std::pair<int, int> chain[] = {{11, 12}, {12, 13}, {13, 0}};
    // Step 12 is wrong but answered, so the walk must go on past it to step 13: a wrong result
    // does not end the chain, only a missing one does.
    const double results[] = {1.0, 0.0, 1.0};
    for (int i = 0; i < 3; ++i)
        LocalQueries::insertStep(chain[i].first, "w1", "w2", std::nullopt, std::nullopt, "c", "t",
                                 chain[i].second, 1, "p", std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 results[i]);
    if (*GetParam().change) rig.query(Statement(GetParam().change));
    auto c = rig.controller(false);
    // The value 2 stands for a university player; the social players of this file use 0 and 1. It
    // is set by hand because this controller was built without starting a synchronisation.
    c->socialId = 2;
    state().matchId = 7;

    c->updatePlayer();

    // The keys carry no quotes, so this text is not strict JSON and is compared as a string,
    // character by character. A change in spacing, key order or separators fails the test.
    const std::string expected = std::string("{questions:[{idRoot:1,correct:true,like:1,level:2,") +
                                 "steps:[" + GetParam().steps + "]}]}";
    EXPECT_EQ(c->questionsJson, expected);
    ASSERT_TRUE(rig.runUntil([&] { return rig.relay().count("UpdateQuestionsInfo") > 0; }));
    EXPECT_EQ(upload().param("questionsJson"), expected) << "the text the server received";
}

// The walk ends at a step that has no row, has no result, or was visited before. With step 12
// deleted, 11 points at nothing and the answered step 13 is never reached; with 13 pointing back
// to 11, the three steps are sent once each and the repeat of 11 ends the walk.
INSTANTIATE_TEST_SUITE_P(
    Chains, StepWalkTest,
    ::testing::Values(
        WalkCase{"WholeChain", "",
                 "{idStep:11,correct:true},{idStep:12,correct:false},{idStep:13,correct:true}"},
        WalkCase{"MissingStep", "DELETE FROM QUESTION_STEP WHERE ID = 12",
                 "{idStep:11,correct:true}"},
        WalkCase{"UnansweredStep", "UPDATE QUESTION_STEP SET IS_CORRECT = NULL WHERE ID = 12",
                 "{idStep:11,correct:true}"},
        WalkCase{"LoopBack", "UPDATE QUESTION_STEP SET ID_NEXT_STEP = 11 WHERE ID = 13",
                 "{idStep:11,correct:true},{idStep:12,correct:false},{idStep:13,correct:true}"},
        WalkCase{"SelfLoop", "UPDATE QUESTION_STEP SET ID_NEXT_STEP = 11 WHERE ID = 11",
                 "{idStep:11,correct:true}"},
        WalkCase{"NoSteps", "UPDATE QUESTION_ROOT SET ID_NEXT_STEP = NULL", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The match record -------------------------------------------------------------------

struct CounterCase {
    const char* name;
    // Sent as CONT_FROM_MATCH. When false, setMatch() wipes the local match, which clears the
    // points and the answered roots.
    bool continues;
    // Server and session values are set apart for each counter, so that a case can have one side
    // ahead in wins and the other in losses.
    int serverWon, serverLost, sessionWon, sessionLost;
};

void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchRecordTest : public SyncTest, public ::testing::WithParamInterface<CounterCase> {};

// Calls setMatch() directly with a finished record. Each stored counter must be the larger of the
// server's and the session's, chosen for each counter by itself, whether or not the match is
// wiped.
TEST_P(MatchRecordTest, StoredCountersNeverGoBelowTheSessions) {
    const auto& p = GetParam();
    rig.universityPlayer(2);
    // One answered root, so that a wipe can be told from a continued match by whether it is still
    // answered.
    LocalQueries::insertQuestionRoot(1, true, "t", "a", "b", 37, 1, "t", 0, 1, std::nullopt,
                                     std::nullopt, 0, std::nullopt, std::nullopt, 1.0);
    // The 6 is above every server and session value of the cases, so a counter taken from the old
    // row instead of from those two would show up as 6.
    rig.query("UPDATE PLAYER SET POINTS = 420, CORR_ANSD_QUEST = 6, INCORR_ANSD_QUEST = 6");
    state().corrAnsQuestions = p.sessionWon;
    state().incorrAnsQuestions = p.sessionLost;
    auto c = rig.controller(false);
    c->socialId = 2;
    const json record = {{"ID", 31},
                         {"CONT_FROM_MATCH", p.continues},
                         {"CHARACTER_SEX", "F"},
                         {"CORRECT_ANSWERS", p.serverWon},
                         {"INCORRECT_ANSWERS", p.serverLost},
                         {"POINTS_ON_LVL", 40},
                         {"PLAYER_LEVEL", 2}};

    c->setMatch(&record);

    DbRow row = player();
    EXPECT_EQ(row.getInt("CORR_ANSD_QUEST"), std::max(p.serverWon, p.sessionWon));
    EXPECT_EQ(row.getInt("INCORR_ANSD_QUEST"), std::max(p.serverLost, p.sessionLost));
    EXPECT_EQ(row.getInt("MATCH"), 31);
    EXPECT_EQ(row.getText("SEX"), "F");
    // The one CHARACTER_SEX of the record fills both columns, SEX and SEX_CHAR.
    EXPECT_EQ(row.getText("SEX_CHAR"), "F");
    EXPECT_EQ(row.getInt("CURR_LVL_POINTS"), 40);
    EXPECT_EQ(row.getInt("PLEVEL"), 2);
    EXPECT_EQ(state().matchId, 31);
    EXPECT_EQ(row.getInt("POINTS"), p.continues ? 420 : 0) << "only a wiped match loses points";
    EXPECT_EQ(answeredRoots().empty(), !p.continues);
}

// In Mixed the server has 5 won and 0 lost and the session 1 and 3, so the row must hold 5 and 3,
// a pair neither side had. In WipedSessionAhead the server has 0 and 0, yet the session's 3 and 2
// are stored although the points go to 0.
INSTANTIATE_TEST_SUITE_P(Counters, MatchRecordTest,
                         ::testing::Values(CounterCase{"ServerAhead", true, 5, 4, 2, 1},
                                           CounterCase{"SessionAhead", true, 1, 0, 3, 2},
                                           CounterCase{"Mixed", true, 5, 0, 1, 3},
                                           CounterCase{"WipedSessionAhead", false, 0, 0, 3, 2},
                                           CounterCase{"WipedServerAhead", false, 4, 4, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadRecordCase {
    // The status and body of a canned reply. Two suites share the type: one uses it for the match
    // request, the other for the answers upload of a new game.
    const char* name;
    int status;
    const char* body;
};

void PrintTo(const BadRecordCase& c, std::ostream* os) {
    *os << c.name;
}

class BadMatchRecordTest : public SyncTest, public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(BadMatchRecordTest, StartsNoNewMatchAndKeepsTheLocalAnswers) {
    firstUniversitySync();
    answerRoot(1, true);
    // From here on the relay gives this reply to the match request in place of the server's, while
    // the other endpoints still answer as before.
    rig.relay().answer("GetMatch", GetParam().status, GetParam().body);
    state().matchId = firstMatch;

    // Started directly and not with menuSync(), which demands that all locks are released; a
    // refused match record gives no such promise.
    auto c = rig.controller(true);
    ASSERT_TRUE(rig.runUntil([&] { return rig.relay().count("GetMatch") > 0; }));
    settle();
    // With the canned reply lifted and another settle() after it, an upload that was merely
    // delayed would now reach the server and be counted below.
    rig.relay().forwardAll();
    settle();

    EXPECT_EQ(rig.relay().count("UpdateQuestionsInfo"), 0u) << "nothing is uploaded";
    // An upload for a match that is not known opens a new one on the server, so the unchanged id
    // shows that the bad reply was not taken for "no match".
    EXPECT_EQ(rig.serverMatch(account)["ID"], firstMatch) << "the server's match goes on";
    EXPECT_EQ(answeredRoots(), (std::set<int64_t>{1}));
    EXPECT_GT(answeredSteps(), 0);
    EXPECT_EQ(player().getInt("MATCH"), firstMatch);
    EXPECT_TRUE(c->hasSyncProblem());
    ASSERT_NE(c->menu(), nullptr);
    EXPECT_TRUE(c->menu()->syncErrorShown()) << "the player is offered Jogar and Tentar";
}

// EmptyObject matters most: an empty record passed to setMatch() by the character choice means a
// new game, but the same thing as the server's reply must count as an error. If the two were
// treated alike, a faulty reply would wipe the player's match.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadMatchRecordTest,
    ::testing::Values(BadRecordCase{"ServerError", 500, R"({"error":"internal error"})"},
                      BadRecordCase{"UnknownPlayer", 404, R"({"error":"unknown player"})"},
                      BadRecordCase{"EmptyObject", 200, "{}"}, BadRecordCase{"List", 200, "[]"},
                      BadRecordCase{"NotJson", 200, "<html>oops</html>"}),
    [](const auto& info) { return std::string(info.param.name); });

// After "Jogar" the player goes on with the local data: a later exchange (the new-game
// probe, a late reply) does not bring the box back over what the player is doing.
TEST_F(SyncTest, AfterJogarALaterExchangeDoesNotShowTheBoxAgain) {
    firstUniversitySync();
    rig.relay().answer("GetMatch", 500, R"({"error":"internal error"})");
    auto c = rig.controller(true);
    ASSERT_TRUE(rig.runUntil([&] { return c->menu()->syncErrorShown(); })) << "no box";
    // Lets the other replies of this synchronisation arrive before the click, so that a box shown
    // afterwards can only come from a later exchange.
    settle();
    auto offline = c->menu()->screen()->findDescendant("btOffline");
    ASSERT_TRUE(offline);
    // Clicks the button as the player would. The box must be gone as soon as the event returns,
    // without a frame in between.
    offline->dispatchEvent(events::CLICK);
    EXPECT_FALSE(c->menu()->syncErrorShown());

    bool answered = false;
    // Two later exchanges, one bare probe and one real request. The flag makes the test wait for a
    // reply, as checking earlier would only show that nothing had come in yet.
    WebServiceTransport::emptyRequisition([&](const json*) { answered = true; }, {});
    ServerEndpoints::fetchSettings([&](const json*) {});
    ASSERT_TRUE(rig.runUntil([&] { return answered; }));
    settle();
    EXPECT_FALSE(c->menu()->syncErrorShown()) << "the box came back after Jogar";
    EXPECT_FALSE(c->hasSyncProblem());
}

// --- The match state --------------------------------------------------------------------

struct StateCase {
    const char* name;
    // The answered root ids the server sends as ROOTS. They replace the local ones altogether and
    // are not added to them.
    std::vector<int> roots;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchStateTest : public SyncTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MatchStateTest, TheServersRootsReplaceTheLocalAnswersAndTheMatchLockIsReleased) {
    const int id = rig.universityPlayer(3);
    // Four answered roots, each with one step whose id is ten times the root's (root 3 has step
    // 30). The steps hold 0.0, which counts as answered until it is emptied, and only root 2 is
    // liked.
    for (int root = 1; root <= 4; ++root) {
        LocalQueries::insertQuestionRoot(root, true, "t", "a", "b", 37, 1, "t", root * 10, 1,
                                         std::nullopt, std::nullopt, root == 2 ? 1 : 0,
                                         std::nullopt, std::nullopt, 1.0);
        LocalQueries::insertStep(root * 10, "w1", "w2", std::nullopt, std::nullopt, "c", "t", 0,
                                 root, "p", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, 0.0);
    }
    auto c = rig.controller(false);
    c->socialId = 2;
    // Taken by hand, as a running synchronisation would hold them, so that their release by
    // updateMatch() and by the question update can be seen.
    c->locks().take(LoadingLocks::QUESTIONS);
    c->locks().take(LoadingLocks::MATCH);
    // TOTAL_POINTS includes the new-game bonus: 380 less 50 leaves the 330 play points expected in
    // the session and in the player row.
    const json matchState = {{"TOTAL_POINTS", 380},      {"NEW_GAME_BONUS", 50},
                             {"CURRENT_MATCH", 12},      {"PLAYER_LEVEL", 2},
                             {"CORRECT_ANSWERS", 3},     {"INCORRECT_ANSWERS", 1},
                             {"ROOTS", GetParam().roots}};

    c->updateMatch(&matchState);

    std::set<int64_t> expected(GetParam().roots.begin(), GetParam().roots.end());
    // With ROOTS 1 and 3, roots 2 and 4 lose their local mark; with an empty list all four do.
    EXPECT_EQ(answeredRoots(), expected);
    EXPECT_EQ(answeredSteps(), 0) << "every step result is emptied";
    EXPECT_FALSE(c->locks().taken(LoadingLocks::MATCH));
    // The like is the player's own mark and must outlive the clearing of the answers. LIKE is an
    // SQL keyword, so the column name needs its quotes.
    EXPECT_EQ(rig.scalar("SELECT \"LIKE\" FROM QUESTION_ROOT WHERE ID = 2"), 1);
    EXPECT_EQ(state().matchId, 12);
    EXPECT_EQ(state().currLvl, 2);
    EXPECT_EQ(state().userPoints, 330);
    EXPECT_EQ(state().bonusPoints, 50);
    EXPECT_FALSE(state().newPlayer);
    DbRow row = player();
    EXPECT_EQ(row.getInt("MATCH"), 12);
    EXPECT_EQ(row.getInt("POINTS"), 330);
    EXPECT_EQ(row.getInt("BONUS_POINTS"), 50);
    EXPECT_EQ(row.getInt("PLEVEL"), 2);
    EXPECT_EQ(row.getInt("CORR_ANSD_QUEST"), 3);
    EXPECT_EQ(row.getInt("INCORR_ANSD_QUEST"), 1);
    // The question update follows, for this player.
    ASSERT_TRUE(rig.runUntil([&] { return !c->locks().taken(LoadingLocks::QUESTIONS); }));
    ASSERT_EQ(rig.relay().count("FetchQuestionRoot"), 1u);
    EXPECT_EQ(rig.relay().requests("FetchQuestionRoot").front().param("player_id"),
              std::to_string(id));
}

INSTANTIATE_TEST_SUITE_P(Roots, MatchStateTest,
                         ::testing::Values(StateCase{"Empty", {}}, StateCase{"Some", {1, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, AMatchStateWithoutTheMatchKeepsTheLockAndOffersNothingNew) {
    rig.universityPlayer(3);
    LocalQueries::insertQuestionRoot(1, true, "t", "a", "b", 37, 1, "t", 0, 1, std::nullopt,
                                     std::nullopt);
    auto c = rig.controller(false);
    c->socialId = 2;
    c->locks().take(LoadingLocks::MATCH);
    // Holds points and roots but no CURRENT_MATCH. Had it been applied in part, the empty ROOTS
    // would have cleared the answer of root 1.
    const json incomplete = {{"TOTAL_POINTS", 380}, {"ROOTS", json::array()}};

    // An incomplete record and a missing one must come to the same end: the match lock stays
    // taken, a problem is noted and no data is changed.
    c->updateMatch(&incomplete);
    c->updateMatch(nullptr);

    EXPECT_TRUE(c->locks().taken(LoadingLocks::MATCH));
    EXPECT_TRUE(c->hasSyncProblem());
    EXPECT_EQ(answeredRoots(), (std::set<int64_t>{1})) << "nothing was applied";
    // A few frames give a question request that was wrongly queued the time to leave before the
    // count is taken.
    rig.frames(5);
    EXPECT_EQ(rig.relay().count("FetchQuestionRoot"), 0u);
}

// --- Social players ---------------------------------------------------------------------

struct SocialCase {
    const char* name;
    int socialType;
};

void PrintTo(const SocialCase& c, std::ostream* os) {
    *os << c.name;
}

class SocialSyncTest : public SyncTest, public ::testing::WithParamInterface<SocialCase> {};

TEST_P(SocialSyncTest, SendsOnlyTheAnsweredRootsWithTheQuestionRequest) {
    rig.socialPlayer(GetParam().socialType);
    // Both ids also occur in the sample set, so the merge updates these rows and the total below
    // is still the size of the set.
    for (int root : {3, 5})
        LocalQueries::insertQuestionRoot(root, true, "t", "a", "b", 37, 1, "t", 0, 1, std::nullopt,
                                         std::nullopt);
    // Drops what the set-up of the player may have sent, since the list of endpoints below has to
    // match exactly.
    rig.relay().clear();

    auto c = menuSync();

    EXPECT_FALSE(c->isUniversityPlayer());
    std::multiset<std::string> sent;
    for (const auto& e : rig.relay().endpoints())
        sent.insert(e);
    // An exact comparison: it also shows that a social player asks for no match and sends no
    // university upload. The answered roots travel inside the question request itself.
    EXPECT_EQ(sent, (std::multiset<std::string>{"CategoriesEnabled", "GetMobileSettings",
                                                "UpdateQuestionsSocial"}));
    EXPECT_EQ(rig.relay().requests("UpdateQuestionsSocial").front().param("roots"), "[3,5]");
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), SyncRig::sampleCaseCount());
    EXPECT_EQ(answeredRoots(), (std::set<int64_t>{3, 5})) << "the server marks them answered";
    EXPECT_FALSE(c->locks().taken(LoadingLocks::MATCH)) << "no match lock for a social player";
}

INSTANTIATE_TEST_SUITE_P(Players, SocialSyncTest,
                         ::testing::Values(SocialCase{"Facebook", 1}, SocialCase{"Google", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings the server serves reach the session through the SETTINGS row. Every value
// differs from the game's defaults and from every other, so a value lost, left at its
// default or put in another's place shows.
TEST_F(SyncTest, TheServersSettingsReachTheSessionEachInItsPlace) {
    rig.socialPlayer(1);
    const json served = {
        {"TIME_DOOR", 21001},      {"TIME_PHONE", 16002},       {"TIME_PC", 23003},
        {"TIME_MANAGER", 41004},   {"FIRST_ANS_CORR_VAL", 115}, {"FIRST_ANS_WRONG_VAL", -26},
        {"SEC_ANS_CORR_VAL", 127}, {"SEC_ANS_WRONG_VAL", -78},  {"MAX_QUESTIONS_DAY", 19},
        {"LEVEL2_VAL", -110},      {"LEVEL3_VAL", 611},         {"LEVEL4_VAL", 90012},
        {"MIN_LEVEL2_VAL", 713},   {"MIN_LEVEL3_VAL", 2014},    {"MIN_LEVEL4_VAL", 150015}};
    // The values must sit under the key "settings" in the reply; the controller is given the same
    // nesting here.
    rig.relay().answer("GetMobileSettings", 200, json{{"settings", served}}.dump());

    menuSync();
    // menuSync() waits for the locks only, so this waits for requests still in flight, in case the
    // settings reply is among them.
    settle();

    DbResult rows;
    // The result is used right after the call, so this test relies on the callback having run by
    // the time the function returns.
    LocalQueries::fetchSettingsFromDb([&](const DbResult& r) { rows = r; });
    ASSERT_TRUE(rows) << "no settings stored";
    state().parseSettings(rows);
    // The session's order differs from the record's: PC stands before phone, so 23003 comes ahead
    // of 16002. Code that reads questionTimes by position depends on this order.
    EXPECT_EQ(state().questionTimes, (std::vector<int>{21001, 23003, 16002, 41004}))
        << "door, e-mail, phone, manager";
    EXPECT_EQ(state().questionAccpetPoint, 115);
    EXPECT_EQ(state().questionAccpetWrongPoint, -26);
    EXPECT_EQ(state().questionPoint, 127);
    EXPECT_EQ(state().questionWrongPoint, -78);
    EXPECT_EQ(state().maximumQuestionsPerDay, 19);
    EXPECT_EQ(state().lvlCosts, (std::vector<double>{-110, 611, 90012}));
    EXPECT_EQ(state().minLvlCosts, (std::vector<double>{713, 2014, 150015}));
}

// --- The new game -----------------------------------------------------------------------

struct NewGameCase {
    const char* name;
    bool university;
    // When false, the relay is stopped before the new game starts, so that the game already knows
    // it is offline.
    bool serverUp;
};

void PrintTo(const NewGameCase& c, std::ostream* os) {
    *os << c.name;
}

class NewGameTest : public SyncTest, public ::testing::WithParamInterface<NewGameCase> {};

// An empty record with a completion is how the character choice asks for a new game. Online, the
// completion must wait for the question update; offline, it must run before setMatch() returns. In
// both cases it runs exactly once.
TEST_P(NewGameTest, SetMatchWithAnEmptyRecordReachesItsCompletionOnce) {
    const auto& p = GetParam();
    std::shared_ptr<InitialController> menu;
    if (p.university) {
        menu = firstUniversitySync();
    } else {
        rig.socialPlayer(1);
        menu = menuSync();
    }
    // Gives the new game something to clear: the later checks for an empty upload and no answered
    // roots would prove little without it.
    answerRoot(1, true);
    rig.relay().clear();
    if (!p.serverUp) {
        rig.relay().stop();
        bool failed = false;
        ServerEndpoints::fetchSettings([](const json*) {});
        // Stopping the relay does not change the connected flag by itself; a request has to fail
        // first. The test waits for that failure, as otherwise setMatch() would still take the
        // game for online.
        WebServiceTransport::emptyRequisition([](const json*) {},
                                              [&](const HttpFailure*) { failed = true; });
        ASSERT_TRUE(rig.runUntil([&] { return failed; }));
        ASSERT_FALSE(WebServiceTransport::connected);
    }
    // What the character choice does before it hands over.
    LocalQueries::newGame(state().playerId, "F");
    // newGame() takes care of the database, while the session is set apart here: -1 marks a match
    // that the server has yet to open.
    state().matchId = -1;
    int completions = 0;
    const json empty = json::object();

    menu->setMatch(&empty, [&] { ++completions; });

    EXPECT_EQ(player().getInt("MATCH"), -1);
    if (!p.serverUp) {
        // Checked before any frame has run, so the completion must have been called from within
        // setMatch() itself.
        EXPECT_EQ(completions, 1) << "offline, the new game goes on at once";
        // Gives the requests that are sent regardless the time to fail, since their failure must
        // not call the completion a second time.
        rig.frames(30);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(TraceLog::capturedContains(p.university ? "UpdateQuestionsInfo"
                                                            : "UpdateQuestionsSocial"))
            << "the requests are sent all the same";
        return;
    }
    EXPECT_EQ(completions, 0) << "the completion waits for the question update";
    ASSERT_TRUE(rig.runUntil([&] { return completions > 0; }));
    // More frames after the first call, so that a second completion would be caught.
    rig.frames(10);
    EXPECT_EQ(completions, 1);
    if (p.university) {
        const auto up = upload();
        EXPECT_EQ(up.param("matchId"), "-1");
        EXPECT_EQ(up.param("questionsJson"), "{questions:[]}");
        const json match = rig.serverMatch(account);
        EXPECT_EQ(match["ID"], state().matchId);
        EXPECT_NE(state().matchId, firstMatch) << "a new match";
        // The upload named only -1, yet the server's new match points back to the one played
        // before it.
        EXPECT_EQ(match["CONTINUES_FROM_MATCH_ID"], firstMatch);
        EXPECT_EQ(player().getInt("MATCH"), state().matchId);
        EXPECT_EQ(rig.relay().count("FetchQuestionRoot"), 1u);
    } else {
        EXPECT_EQ(rig.relay().count("UpdateQuestionsInfo"), 0u);
        ASSERT_EQ(rig.relay().count("UpdateQuestionsSocial"), 1u);
        EXPECT_EQ(rig.relay().requests("UpdateQuestionsSocial").front().param("roots"), "[]")
            << "a new game has no answered root";
    }
    EXPECT_TRUE(answeredRoots().empty());
}

// A list of plain roots for a merge that takes a few frames.
json plainRoots(int count, int firstId = 7000) {
    // The ids run on from firstId without a gap: 40 roots from 7030 are 7030 to 7069. The roots
    // have no steps and no references, so a merge takes its time from their number alone.
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"ID", firstId + i},
                        {"ENABLED", true},
                        {"TEXT", "relato"},
                        {"ANSWER_1", "a"},
                        {"ANSWER_2", "b"},
                        {"ID_CATEGORY", 37},
                        {"CORRECT_ANSWER", 1},
                        {"TITLE", "caso"},
                        {"REFERENCES", json::array()},
                        {"STEP_LIST", json::array()}});
    return list;
}

// The end of any merge is reported as 100, so a completion tied to that report alone would run too
// early here. The new game must wait for the update that its own request brings.
TEST_F(SyncTest, ANewGameWaitsForItsOwnQuestionUpdateNotAMergeAlreadyRunning) {
    rig.socialPlayer(1);
    auto menu = menuSync();
    // The new game's question request is held at the relay until the test lets it go.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    // Installed only after menuSync(), or the menu's own question request would be held too.
    // Returning no canned reply lets the request go on to the server once it is released.
    rig.relay().answer("UpdateQuestionsSocial",
                       [&](const auto&) -> std::optional<testing::RecordingRelay::Canned> {
                           std::unique_lock lock(mutex);
                           // The condition is looked at under the lock, so a release that comes
                           // before the wait is not missed. The limit of 20 seconds keeps a test
                           // that failed earlier from blocking the relay for good.
                           changed.wait_for(lock, std::chrono::seconds(20),
                                            [&] { return released; });
                           return std::nullopt;
                       });
    // A merge of the menu's own synchronisation is still going when the new game starts.
    const json earlier = plainRoots(40);
    menu->questionUpdate().setNewQuestions(&earlier);
    // If 40 roots were merged at once, nothing would overlap with the new game and the test would
    // say nothing; it stops here in that case.
    ASSERT_TRUE(menu->questionUpdate().running());

    LocalQueries::newGame(state().playerId, "M");
    state().matchId = -1;
    int completions = 0;
    const json empty = json::object();
    menu->setMatch(&empty, [&] { ++completions; });
    // The earlier merge ends while the new game's own request is still held, which is the one
    // moment when a completion would be wrong.
    ASSERT_TRUE(rig.runUntil([&] { return !menu->questionUpdate().running(); }));
    EXPECT_EQ(completions, 0) << "the earlier merge's 100 ended the new game's wait";

    {
        // The flag is set under the same mutex the waiting handler checks it with, and the
        // notification follows once the lock is free.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(rig.runUntil([&] { return completions > 0; }));
    rig.frames(10);
    EXPECT_EQ(completions, 1);
}

// A second reply reaches the controller while the first one's merge runs (a new game
// begun during the menu's own synchronisation). Whatever it holds, the running merge
// goes on to its end, every root the server sent is stored, and the update ends once.
struct SecondReplyCase {
    const char* name;
    json reply;     ///< null: a missing reply (not JSON)
    // Counts only the rows this reply adds: roots it shares with the first reply are not counted
    // again.
    int storedOfIt; ///< roots of this reply that must be stored
};

void PrintTo(const SecondReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondReplyTest : public SyncTest, public ::testing::WithParamInterface<SecondReplyCase> {};

TEST_P(SecondReplyTest, LeavesTheRunningMergeToItsEndAndLosesNoRoot) {
    rig.socialPlayer(1);
    auto menu = menuSync();
    const int64_t before = rig.rows("QUESTION_ROOT");
    std::vector<int> reports;
    // Collects every progress value, as the number of 100s tells how often the update ended.
    menu->progressCallback = [&](int p) { reports.push_back(p); };
    const json first = plainRoots(60);
    menu->questionUpdate().setNewQuestions(&first);
    // Two frames take the merge part of the way; the next line makes sure it has not ended, since
    // the second reply must arrive in the middle of it.
    rig.frames(2);
    ASSERT_TRUE(menu->questionUpdate().running());

    const json& second = GetParam().reply;
    // A null case is passed as a null pointer, the form in which a reply that is not JSON reaches
    // the controller.
    menu->questionUpdate().setNewQuestions(second.is_null() ? nullptr : &second);
    ASSERT_TRUE(rig.runUntil([&] { return !menu->questionUpdate().running(); }));
    rig.frames(5);

    EXPECT_EQ(rig.rows("QUESTION_ROOT"), before + 60 + GetParam().storedOfIt);
    EXPECT_EQ(rig.scalar("SELECT COUNT(*) AS N FROM QUESTION_ROOT WHERE ID BETWEEN 7000 AND 7059"),
              60)
        << "roots of the first reply are missing";
    // Records without a usable id must be left out, not stored under 0 or a negative id.
    EXPECT_EQ(rig.scalar("SELECT COUNT(*) AS N FROM QUESTION_ROOT WHERE ID <= 0"), 0);
    // One end for both replies: the second either joins the running update or is dropped, and in
    // neither case adds another 100.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 100), 1) << "the update ends once";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    EXPECT_FALSE(menu->locks().taken(LoadingLocks::QUESTIONS));
}

// OverlappingList brings 7030 to 7069 while the first reply has 7000 to 7059. The 30 shared roots
// must not be doubled, so only 7060 to 7069 are new, which gives the 10.
INSTANTIATE_TEST_SUITE_P(
    Replies, SecondReplyTest,
    ::testing::Values(SecondReplyCase{"Missing", nullptr, 0},
                      SecondReplyCase{"ErrorRecord", json{{"error", "internal"}}, 0},
                      SecondReplyCase{"EmptyList", json::array(), 0},
                      SecondReplyCase{
                          "JunkRecords",
                          json::array({json{{"ID", "x"}, {"TEXT", 5}}, json{{"ID", 0}}}), 0},
                      SecondReplyCase{"AnotherList", plainRoots(40, 8000), 40},
                      SecondReplyCase{"OverlappingList", plainRoots(40, 7030), 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The server answers a new game's upload with an error page (or without the match): the
// character choice still goes on, with the local data; the match stays "new" (-1), so the
// next synchronisation opens it.
class NewGameBadUploadTest : public SyncTest,
                             public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(NewGameBadUploadTest, StillLetsTheNewGameGoOn) {
    firstUniversitySync();
    // A second controller, built without a synchronisation of its own, so that the only upload
    // that meets the canned reply is the new game's.
    auto menu = rig.controller(false);
    menu->socialId = 2;
    rig.relay().answer("UpdateQuestionsInfo", GetParam().status, GetParam().body);
    LocalQueries::newGame(state().playerId, "F");
    state().matchId = -1;
    int completions = 0;
    const json empty = json::object();

    menu->setMatch(&empty, [&] { ++completions; });

    // The error reply must end the wait too. If only a merged question set did so, the completion
    // would never be called.
    ASSERT_TRUE(rig.runUntil([&] { return completions > 0; }))
        << "the character choice would wait for ever";
    // Waits out whatever else is in flight, so that a second completion from a late reply would be
    // counted.
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(state().matchId, -1);
    EXPECT_EQ(player().getInt("MATCH"), -1) << "the next synchronisation opens the match";
}

// WithoutTheMatch is proper JSON with status 200 but has no CURRENT_MATCH, so it must be handled
// like the two broken replies: the match stays at -1.
INSTANTIATE_TEST_SUITE_P(
    Replies, NewGameBadUploadTest,
    ::testing::Values(BadRecordCase{"ServerError", 500, "<html><body>erro</body></html>"},
                      BadRecordCase{"NotJson", 200, "<html>oops</html>"},
                      BadRecordCase{"WithoutTheMatch", 200, R"({"TOTAL_POINTS":50})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the offline cases of NewGameTest, the game is still connected when setMatch() is called,
// so it chooses to wait. The failure of the request has to release that wait later.
TEST_F(SyncTest, ANewGameGoesOnWhenTheServerIsLostAfterItStarted) {
    rig.socialPlayer(1);
    auto menu = menuSync();
    LocalQueries::newGame(state().playerId, "F");
    state().matchId = -1;
    int completions = 0;
    const json empty = json::object();
    menu->setMatch(&empty, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "connected: it waits for the question update";
    rig.relay().stop(); // the request in flight now fails
    ASSERT_TRUE(rig.runUntil([&] { return completions > 0; }))
        << "the character choice would wait for ever";
    // The same failure that runs the completion also clears the connected flag, so a new game
    // begun after this would go on at once.
    EXPECT_FALSE(WebServiceTransport::connected);
    rig.frames(30);
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Players, NewGameTest,
                         ::testing::Values(NewGameCase{"University", true, true},
                                           NewGameCase{"Social", false, true},
                                           NewGameCase{"UniversityOffline", true, false},
                                           NewGameCase{"SocialOffline", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
