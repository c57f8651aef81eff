/*
 * Builds the SQL for questions, players, settings, categories and the reference library, and
 * passes each statement to runOnDb, which runs it on the database controller of the session
 * Singleton. A result goes to the caller's callback before the method returns; when a statement
 * fails, its callback is not called, so a chain of nested statements stops at the first failure.
 * The wider inserts, updates and deletes get their text from SQLCreator, the rest is written here
 * with bound parameters. Some methods also read or change the session itself (current level, next
 * step, clock), so that state has to be right before they are called.
 */
#include "sync/LocalQueries.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "storage/DbController.h"
#include "storage/SQLCreator.h"

#include <nlohmann/json.hpp>

#include <array>

namespace tribolan {
namespace {

// Used by queries that pick questions for a level; its one placeholder takes that level. A root
// with LEVEL below 1 fits every level: for level 2, rows with LEVEL 0 and 2 pass, while 1 and 3 do
// not. The filter must stay in parentheses because it is joined to other conditions with AND.
constexpr const char* kLevelFilter = "(LEVEL < 1 OR LEVEL = ?)";

// Runs a statement on the session's database controller; whether it succeeded (its
// callback, if any, has then been called).
bool runOnDb(const Statement& statement, const LocalQueries::ResultCallback& callback) {
    // The controller is looked up anew for each statement, so a session without one gives a log
    // line and false instead of a crash.
    const auto& db = Singleton::getInstance().dbControl;
    if (!db) {
        // The text is cut to 250 characters to keep the log readable; the bound values are not
        // logged.
        TraceLog::write("No database controller for: " + statement.text.substr(0, 250));
        return false;
    }
    DbResult result;
    // Leaving here without the callback is what makes callers silent on failure: whoever waits for
    // a reply must not count on getting one.
    if (!db->tryRun(statement, &result)) return false;
    // Many writers pass an empty callback, and calling an empty std::function would throw.
    if (callback) callback(result);
    return true;
}

// A record's text: absent or null -> none; a non-text value as its JSON text.
std::optional<std::string> jsonText(const nlohmann::json& record, const char* key) {
    // On a JSON value that is not an object, find gives end(), so such a record reads as having no
    // text at all.
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A number 12 comes out as "12" and true as "true", so a field of an unexpected type is kept
    // rather than lost.
    return it->dump();
}

// A record's integer: absent, null or not a number -> 0.
int64_t jsonInt(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    // A fraction is cut towards zero: 12.9 is stored as 12.
    return it->is_number_float() ? static_cast<int64_t>(it->get<double>()) : it->get<int64_t>();
}

// Table and column names cannot be bound as parameters, so they are pasted into the text; pass
// constants here, not outside input. NULLS LAST lets an undated row come first only when no row
// has a date. An empty table gives no row, so callers must cope with both no row and a null date.
Statement newestDates(const char* column, const char* table) {
    // One row: the newest date (read from the end of the column's index).
    return std::string("SELECT ") + column + " FROM " + table + " ORDER BY " + column +
           " DESC NULLS LAST LIMIT 1";
}

} // namespace

// Question roots.

void LocalQueries::getAvailableQuestions(int category, int /*count*/, int level,
                                         ResultCallback callback) {
    // The count is ignored: every enabled, unanswered root of the category that fits the level is
    // returned, and choosing among them is left to the caller. The level is the caller's, not the
    // session's. Parameters follow the placeholders: category first, then the one inside
    // kLevelFilter.
    runOnDb(Statement(std::string("SELECT ID, NPC FROM QUESTION_ROOT WHERE ID_CATEGORY = ? AND "
                                  "ENABLED = 1 AND ALREADY_ANSWER = 0 AND ") +
                          kLevelFilter,
                      {dbInt(category), dbInt(level)}),
            callback);
}

// Uses the session's current level, so a root that exists but belongs to another level gives an
// empty result, not an error. goLevel changes what this finds.
void LocalQueries::fetchQuestionRoot(int rootId, ResultCallback callback) {
    runOnDb(Statement(std::string("SELECT * FROM QUESTION_ROOT WHERE ID = ? AND ") + kLevelFilter,
                      {dbInt(rootId), dbInt(Singleton::getInstance().currLvl)}),
            callback);
}

// Reads the same row as fetchQuestionRoot but without the level filter, so a rating can be read
// after the player has moved to another level.
void LocalQueries::fetchQuestionRating(int rootId, ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM QUESTION_ROOT WHERE ID = ?", {dbInt(rootId)}), callback);
}

void LocalQueries::resetQuestionRating(int rootId, ResultCallback callback) {
    // LIKE is an SQL keyword, so the column name needs the double quotes wherever it is used; the
    // same goes for MATCH in the PLAYER table.
    runOnDb(Statement("UPDATE QUESTION_ROOT SET \"LIKE\" = 0 WHERE ID = ?", {dbInt(rootId)}),
            callback);
}

void LocalQueries::setQuestionRating(int rootId, int rating) {
    runOnDb(Statement("UPDATE QUESTION_ROOT SET \"LIKE\" = ? WHERE ID = ?",
                      {dbInt(rating), dbInt(rootId)}),
            {});
}

// Marks the root as answered and stores the outcome in one statement, so the two columns change
// together. There is no callback, so the caller does not learn of a failure.
void LocalQueries::setAnsweredRoot(int rootId, int correct) {
    runOnDb(Statement("UPDATE QUESTION_ROOT SET ALREADY_ANSWER = 1, IS_CORRECT = ? WHERE ID = ?",
                      {dbInt(correct), dbInt(rootId)}),
            {});
}

void LocalQueries::fetchRootId(ResultCallback callback) {
    runOnDb(Statement("SELECT ID, ALREADY_ANSWER, \"LIKE\" FROM QUESTION_ROOT ORDER BY ID ASC"),
            callback);
}

void LocalQueries::fetchDatesRootInsert(ResultCallback callback) {
    runOnDb(newestDates("DT_INSERT", "QUESTION_ROOT"), callback);
}

void LocalQueries::fetchDatesRootEdit(ResultCallback callback) {
    runOnDb(newestDates("DT_EDIT", "QUESTION_ROOT"), callback);
}

void LocalQueries::insertQuestionRoot(int id, bool enabled, const OptText& text,
                                      const OptText& answer1, const OptText& answer2,
                                      int categoryId, int correctAnswer, const OptText& title,
                                      int nextStepId, int answered, const OptText& wrongFeedback,
                                      const OptText& picture, int like, const OptText& dtInsert,
                                      const OptText& dtEdit, const OptReal& correct, int level,
                                      int npc, ResultCallback callback) {
    // The answered number becomes a flag here: 0 means unanswered, any other value answered.
    runOnDb(SQLCreator::getInstance().insertQuestionRoot(
                id, enabled, text, answer1, answer2, categoryId, correctAnswer, title, nextStepId,
                answered != 0, wrongFeedback, picture, like, dtInsert, dtEdit, correct, level, npc),
            callback);
}

void LocalQueries::updateQuestionRoot(int id, bool enabled, const OptText& text,
                                      const OptText& answer1, const OptText& answer2,
                                      int categoryId, int correctAnswer, const OptText& title,
                                      int nextStepId, int answered, const OptText& wrongFeedback,
                                      const OptText& picture, int like, const OptText& dtInsert,
                                      const OptText& dtEdit, const OptReal& correct, int level,
                                      int npc, ResultCallback callback) {
    // Takes the same arguments in the same order as the insert, including the answered flag and
    // the rating, so a caller refreshing a question's text must pass the player's present values
    // or they are overwritten.
    runOnDb(SQLCreator::getInstance().updateQuestionRoot(
                id, enabled, text, answer1, answer2, categoryId, correctAnswer, title, nextStepId,
                answered != 0, wrongFeedback, picture, like, dtInsert, dtEdit, correct, level, npc),
            callback);
}

// The steps are reset after the roots, and the callback runs once both updates have succeeded. The
// callback is copied into each lambda so that it outlives the argument. Ratings are kept.
void LocalQueries::clearAnswers(DoneCallback callback) {
    runOnDb(Statement("UPDATE QUESTION_ROOT SET ALREADY_ANSWER = 0"), [callback](const DbResult&) {
        runOnDb(Statement("UPDATE QUESTION_STEP SET IS_CORRECT = NULL"),
                [callback](const DbResult&) {
                    if (callback) callback();
                });
    });
}

// Question steps.

void LocalQueries::fetchQuestionStep(int stepId, ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM QUESTION_STEP WHERE ID = ?", {dbInt(stepId)}), callback);
}

// The column serves two purposes: NULL means the step has no answer yet, which is the state
// clearAnswers and clearMatchInfo restore, and a value holds the outcome.
void LocalQueries::setAnsweredStep(int stepId, int correct) {
    runOnDb(Statement("UPDATE QUESTION_STEP SET IS_CORRECT = ? WHERE ID = ?",
                      {dbInt(correct), dbInt(stepId)}),
            {});
}

void LocalQueries::fetchStepId(ResultCallback callback) {
    runOnDb(Statement("SELECT ID FROM QUESTION_STEP ORDER BY ID ASC"), callback);
}

void LocalQueries::fetchDatesStepInsert(ResultCallback callback) {
    runOnDb(newestDates("DT_INSERT", "QUESTION_STEP"), callback);
}

void LocalQueries::fetchDatesStepEdit(ResultCallback callback) {
    runOnDb(newestDates("DT_EDIT", "QUESTION_STEP"), callback);
}

void LocalQueries::insertStep(int id, const OptText& wrong1, const OptText& wrong2,
                              const OptText& wrong3, const OptText& wrong4,
                              const OptText& correctAnswer, const OptText& title, int nextStepId,
                              int rootId, const OptText& proposition, const OptText& feedback1,
                              const OptText& feedback2, const OptText& feedback3,
                              const OptText& feedback4, const OptText& picture,
                              const OptText& dtInsert, const OptText& dtEdit,
                              const OptReal& correct, ResultCallback callback) {
    runOnDb(SQLCreator::getInstance().insertStep(id, wrong1, wrong2, wrong3, wrong4, correctAnswer,
                                                 title, nextStepId, rootId, proposition, feedback1,
                                                 feedback2, feedback3, feedback4, picture, dtInsert,
                                                 dtEdit, correct),
            callback);
}

void LocalQueries::updateStep(int id, const OptText& wrong1, const OptText& wrong2,
                              const OptText& wrong3, const OptText& wrong4,
                              const OptText& correctAnswer, const OptText& title, int nextStepId,
                              int rootId, const OptText& proposition, const OptText& feedback1,
                              const OptText& feedback2, const OptText& feedback3,
                              const OptText& feedback4, const OptText& picture,
                              const OptText& dtInsert, const OptText& dtEdit,
                              const OptReal& correct, ResultCallback callback) {
    runOnDb(SQLCreator::getInstance().updateStep(id, wrong1, wrong2, wrong3, wrong4, correctAnswer,
                                                 title, nextStepId, rootId, proposition, feedback1,
                                                 feedback2, feedback3, feedback4, picture, dtInsert,
                                                 dtEdit, correct),
            callback);
}

// Player.

void LocalQueries::fetchPlayerInfo2(int id, ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM PLAYER WHERE ID = ?", {dbInt(id)}), callback);
}

void LocalQueries::fetchPlayerInfo(const std::string& socialId, ResultCallback callback) {
    // A lost save file and a second login leave two rows of one account: the oldest first.
    runOnDb(
        Statement("SELECT * FROM PLAYER WHERE ID_SOCIAL_NET = ? ORDER BY ID", {dbText(socialId)}),
        callback);
}

// Looks a player up by ID_EXT, the key insertPlayer2 stores, and returns just the local ID, which
// methods such as newGame and updateTime take.
void LocalQueries::fetchPlayerInfo4(int idExt, ResultCallback callback) {
    runOnDb(Statement("SELECT ID FROM PLAYER WHERE ID_EXT = ? ORDER BY ID", {dbInt(idExt)}),
            callback);
}

void LocalQueries::setPlayerInfo(int socialType, const std::string& socialId,
                                 const std::string& name, const std::string& email,
                                 ResultCallback callback) {
    // Inserts the row and then reads it back by social id, so the callback gets the stored record
    // rather than the result of the insert. If the account already had a row, the older one comes
    // first in that result.
    runOnDb(SQLCreator::getInstance().insertPlayer(socialId, socialType, name, email, "X"),
            [socialId, callback](const DbResult&) { fetchPlayerInfo(socialId, callback); });
}

void LocalQueries::insertPlayer2(int idExt, const std::string& name, const std::string& email,
                                 const std::string& sex, ResultCallback callback) {
    // The fixed 2 is the SOCIAL_NET_TYPE that InitialController::isUniversityPlayer tests for.
    // ID_SOCIAL_NET is not set, so this player is found through ID_EXT (fetchPlayerInfo4) and not
    // through fetchPlayerInfo. All counters start at 0.
    runOnDb(Statement("INSERT INTO PLAYER (ID_EXT, SOCIAL_NET_TYPE, NAME, EMAIL, SEX, POINTS, "
                      "PLEVEL, CORR_ANSD_QUEST, INCORR_ANSD_QUEST, DAILY_QUESTIONS, SEX_CHAR) "
                      "VALUES (?, 2, ?, ?, ?, 0, 0, 0, 0, 0, 'X')",
                      {dbInt(idExt), dbText(name), dbText(email), dbText(sex)}),
            callback);
}

void LocalQueries::getLastTime(int /*id*/, ResultCallback callback) {
    // The installation keeps one player row: its LAST_ACTIVE is the one asked for (the
    // oldest row's, should a second login have added another).
    runOnDb(Statement("SELECT LAST_ACTIVE FROM PLAYER ORDER BY ID"), callback);
}

void LocalQueries::fetchPlayerMatches(ResultCallback callback) {
    runOnDb(Statement("SELECT \"MATCH\" FROM PLAYER ORDER BY ID"), callback);
}

void LocalQueries::updateTime(int id, ResultCallback callback) {
    // A clock set in the session wins, which lets the time be controlled from outside; without one
    // the system clock is used. Both give local time.
    const Clock* clock = Singleton::getInstance().clock;
    static const SystemClock systemClock;
    const DateTime now = (clock ? clock : &systemClock)->localNow();
    // The new activity time and the zeroed daily count are written by one statement, so the count
    // cannot be reset without the time moving along, or the other way round.
    runOnDb(Statement("UPDATE PLAYER SET LAST_ACTIVE = ?, DAILY_QUESTIONS = 0 WHERE ID = ?",
                      {dbText(now.toIsoString()), dbInt(id)}),
            callback);
}

// Points, levelPoints and questionCount are new totals, stored as given, while answerCount is the
// old count and is raised here. It must be the count that fits the outcome: cases won when the
// answer is right, cases lost when it is wrong. A right answer in the middle of a chain changes
// neither count and leaves the root unanswered.
void LocalQueries::answerQuestion(int rootId, int playerId, bool correct, int points,
                                  int levelPoints, int answerCount, int questionCount,
                                  ResultCallback callback) {
    const Singleton& session = Singleton::getInstance();
    Statement change("UPDATE PLAYER SET POINTS = ?, CURR_LVL_POINTS = ?, DAILY_QUESTIONS = ?",
                     {dbInt(points), dbInt(levelPoints), dbInt(questionCount)});
    // The chain's end is read from the session, so nextStepQIds must already describe the question
    // just answered when this is called.
    if (correct && session.nextStepQIds == Singleton::kNoNextStep) {
        // The last right answer of the chain: the case is won.
        setAnsweredRoot(rootId, 1);
        change.text += ", CORR_ANSD_QUEST = ?";
        // With 4 cases won so far, the last right answer stores 5. The value is added together
        // with its placeholder because parameters are matched by position.
        change.params.push_back(dbInt(answerCount + 1));
    } else if (!correct) {
        // The case is lost here; the root keeps whether its own answer was right.
        setAnsweredRoot(rootId, session.rootCorrect ? 1 : 0);
        // A wrong answer ends the case at any step. With answerCount 2 the lost count becomes 3,
        // even if the root's own answer was right and is stored as 1.
        change.text += ", INCORR_ANSD_QUEST = ?";
        change.params.push_back(dbInt(answerCount + 1));
    }
    change.text += " WHERE ID = ?";
    // The id belongs to the WHERE clause at the end of the text, so it has to be the last
    // parameter, after the optional count.
    change.params.push_back(dbInt(playerId));
    runOnDb(change, callback);
}

void LocalQueries::newGame(int id, const std::string& sex, ResultCallback callback,
                           bool fetchInfo) {
    // Runs in a fixed order: reset the player row, clear the first-game setting, clear the
    // answers, then report. Each later part depends on the player update having succeeded, so a
    // failed reset leaves the old answers in place. The level starts at 1 here, whereas
    // clearMatchInfo sets it to 0.
    runOnDb(Statement("UPDATE PLAYER SET POINTS = 0, PLEVEL = 1, CORR_ANSD_QUEST = 0, "
                      "INCORR_ANSD_QUEST = 0, DAILY_QUESTIONS = 0, CURR_LVL_POINTS = 0, "
                      "SEX_CHAR = ? WHERE ID = ?",
                      {dbText(sex), dbInt(id)}),
            [id, callback, fetchInfo](const DbResult&) {
                if (const auto& db = Singleton::getInstance().dbControl)
                    db->setSetting("FIRST_GAME", false);
                clearAnswers([id, callback, fetchInfo]() {
                    if (!callback) return;
                    // With fetchInfo the callback gets the fresh player row; without it, an empty
                    // result that just signals completion.
                    if (fetchInfo)
                        fetchPlayerInfo2(id, callback);
                    else
                        callback(std::nullopt);
                });
            });
}

// Points is the new total. The points within the level go back to 0 only when changeLevel is set;
// otherwise they are kept. The session's level also decides which roots fetchQuestionRoot returns
// from then on.
void LocalQueries::goLevel(int id, int level, int points, bool changeLevel,
                           ResultCallback callback) {
    // The session moves to the level at once, whatever becomes of the statement.
    Singleton::getInstance().currLvl = level;
    Statement change("UPDATE PLAYER SET POINTS = ?, PLEVEL = ?", {dbInt(points), dbInt(level)});
    if (changeLevel) change.text += ", CURR_LVL_POINTS = 0";
    change.text += " WHERE ID = ?";
    change.params.push_back(dbInt(id));
    runOnDb(change, callback);
}

// The callback is called even when there is no database controller, since no statement is
// involved; it gets an empty result.
void LocalQueries::updateOfflinePlayer(int /*id*/, ResultCallback callback) {
    // LAST_ACTIVE is the local date and time of the last day reset (updateTime), and the
    // new-day rule compares its hour and minute with the clock. A question date written
    // there without a time of day reads as midnight (or not at all), so every check after
    // 08:00 would reset today's case count and the daily limit would never hold. So this
    // writes nothing; the newest question date stays in the session's lastPlay, which is
    // all the question download needs.
    if (callback) callback(std::nullopt);
}

// The match of a university player (the synchronisation's own statements). The
// installation keeps one player row, so these change every row.

void LocalQueries::fetchAnsweredRoots(ResultCallback callback) {
    // Each row's ID_NEXT_STEP is where the walk through that root's steps begins. For a root whose
    // ID_NEXT_STEP is 21, fetchStepAnswer(21) gives that step's outcome and the id of the step
    // after it.
    runOnDb(Statement("SELECT ID, IS_CORRECT, ID_NEXT_STEP, \"LIKE\", LEVEL FROM QUESTION_ROOT "
                      "WHERE ALREADY_ANSWER = 1"),
            callback);
}

void LocalQueries::fetchStepAnswer(int64_t stepId, ResultCallback callback) {
    runOnDb(Statement("SELECT IS_CORRECT, ID_NEXT_STEP FROM QUESTION_STEP WHERE ID = ?",
                      {dbInt(stepId)}),
            callback);
}

void LocalQueries::setPlayersMatch(int matchId, ResultCallback callback) {
    runOnDb(Statement("UPDATE PLAYER SET \"MATCH\" = ?", {dbInt(matchId)}), callback);
}

// Stores the sex twice, in SEX and SEX_CHAR, so row.sex is bound to two placeholders in a row.
// POINTS is left as it is; storeMatchState is the one that writes it.
void LocalQueries::storeMatchRecord(const MatchRecordRow& row, ResultCallback callback) {
    runOnDb(Statement("UPDATE PLAYER SET \"MATCH\" = ?, SEX = ?, SEX_CHAR = ?, "
                      "CORR_ANSD_QUEST = ?, INCORR_ANSD_QUEST = ?, CURR_LVL_POINTS = ?, PLEVEL = ?",
                      {dbInt(row.matchId), dbText(row.sex), dbText(row.sex), dbInt(row.won),
                       dbInt(row.lost), dbInt(row.levelPoints), dbInt(row.level)}),
            callback);
}

// Replaces the totals with the given ones, bonus and points included, and leaves the sex and the
// points within the level untouched.
void LocalQueries::storeMatchState(const MatchStateRow& row, ResultCallback callback) {
    runOnDb(Statement("UPDATE PLAYER SET \"MATCH\" = ?, CORR_ANSD_QUEST = ?, "
                      "INCORR_ANSD_QUEST = ?, PLEVEL = ?, BONUS_POINTS = ?, POINTS = ?",
                      {dbInt(row.matchId), dbInt(row.won), dbInt(row.lost), dbInt(row.level),
                       dbInt(row.bonus), dbInt(row.points)}),
            callback);
}

// Sets the answered mark alone; unlike setAnsweredRoot it leaves IS_CORRECT as it was, for use
// when the outcome is not known.
void LocalQueries::markRootAnswered(int64_t rootId) {
    runOnDb(Statement("UPDATE QUESTION_ROOT SET ALREADY_ANSWER = 1 WHERE ID = ?", {dbInt(rootId)}),
            {});
}

// Goes further than clearAnswers: it also empties the roots' IS_CORRECT and zeroes the player's
// totals. The three updates run one inside the other, and the callback gets the result of the
// last, so its being called means all three succeeded.
void LocalQueries::clearMatchInfo(ResultCallback callback) {
    runOnDb(Statement("UPDATE QUESTION_ROOT SET ALREADY_ANSWER = 0, IS_CORRECT = NULL"),
            [callback](const DbResult&) {
                runOnDb(Statement("UPDATE QUESTION_STEP SET IS_CORRECT = NULL"),
                        [callback](const DbResult&) {
                            runOnDb(Statement("UPDATE PLAYER SET POINTS = 0, PLEVEL = 0, "
                                              "CORR_ANSD_QUEST = 0, INCORR_ANSD_QUEST = 0"),
                                    callback);
                        });
            });
}

// Settings, categories and reference library.

void LocalQueries::insertSettings(const nlohmann::json& reply, ResultCallback callback) {
    // The order is a contract: position i here fills v[i], which is passed by position to
    // SQLCreator::insertSettings. MAX_QUESTIONS_DAY, for example, is v[8]. Moving a key without
    // moving its argument would store values under the wrong setting.
    static const std::array<const char*, 15> kKeys = {
        "TIME_DOOR",          "TIME_MANAGER",        "TIME_PHONE",       "TIME_PC",
        "FIRST_ANS_CORR_VAL", "FIRST_ANS_WRONG_VAL", "SEC_ANS_CORR_VAL", "SEC_ANS_WRONG_VAL",
        "MAX_QUESTIONS_DAY",  "LEVEL2_VAL",          "LEVEL3_VAL",       "LEVEL4_VAL",
        "MIN_LEVEL2_VAL",     "MIN_LEVEL3_VAL",      "MIN_LEVEL4_VAL"};
    // The type check comes first because contains and the key lookup only make sense on an object.
    if (!reply.is_object() || !reply.contains("settings") || !reply["settings"].is_object()) {
        TraceLog::write("insertSettings: the reply holds no settings record");
        return;
    }
    const nlohmann::json& settings = reply["settings"];
    std::array<int64_t, 15> v{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        auto it = settings.find(kKeys[i]);
        // All or nothing: one missing or non-numeric key, even a number sent as text like "30",
        // returns before any statement runs. The stored settings stay as they were and the
        // callback is not called.
        if (it == settings.end() || !it->is_number()) {
            TraceLog::write(std::string("insertSettings: the settings record lacks ") + kKeys[i]);
            return;
        }
        // The type was checked just above, so a 0 here is a real 0 from the server and not
        // jsonInt's answer for a missing key.
        v[i] = jsonInt(settings, kKeys[i]);
    }
    runOnDb(SQLCreator::getInstance().insertSettings(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                                     v[8], v[9], v[10], v[11], v[12], v[13], v[14]),
            callback);
}

void LocalQueries::fetchSettingsFromDb(ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM SETTINGS"), callback);
}

void LocalQueries::getCategories(ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM CATEGORY ORDER BY ID ASC"), callback);
}

// Returns whether the insert succeeded, so a caller storing a list can notice a failed row, which
// the callback alone would not report.
bool LocalQueries::insertCategory(int id, const OptText& name, bool enabled,
                                  ResultCallback callback) {
    return runOnDb(SQLCreator::getInstance().insertCategory(id, name, enabled), callback);
}

void LocalQueries::deleteCategories(ResultCallback callback) {
    runOnDb(SQLCreator::getInstance().deleteCategories(), callback);
}

void LocalQueries::fetchReferenceLib(int rootId, ResultCallback callback) {
    runOnDb(Statement("SELECT * FROM REFERENCE_LIB WHERE ID_ROOT = ?", {dbInt(rootId)}), callback);
}

void LocalQueries::deleteReferenceLib(int rootId, ResultCallback callback) {
    runOnDb(SQLCreator::getInstance().deleteLibrary(rootId), callback);
}

void LocalQueries::insertReference(const nlohmann::json& entry, ResultCallback callback) {
    if (!entry.is_object()) {
        TraceLog::write("insertReference: the entry is not a record");
        return;
    }
    // Fields are read leniently: a missing ID or ID_ROOT becomes 0, and a missing URL, TYPE or
    // DESCRIPTION is passed on as no text. The entry as a whole is refused only when it is not an
    // object, and then the callback is not called.
    runOnDb(SQLCreator::getInstance().insertLibrary(jsonInt(entry, "ID"), jsonInt(entry, "ID_ROOT"),
                                                    jsonText(entry, "URL"), jsonText(entry, "TYPE"),
                                                    jsonText(entry, "DESCRIPTION")),
            callback);
}

} // namespace tribolan
