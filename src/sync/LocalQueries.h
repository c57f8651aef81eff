#pragma once
// LocalQueries: the data-access operations that read or write the local database,
// as static members without state. Each builds one statement (some through the
// SQLCreator builders), runs it through the session state's database controller
// (Singleton::getInstance().dbControl) and hands the result on to its callback before
// returning; a failed statement is logged by the controller and calls no callback.
// The WebService facade inherits these, so screens call them as WebService::...
//
// Level filter: a root whose LEVEL is below 1 belongs to every office level; any other
// root belongs to the level equal to its LEVEL.

#include "platform/db/DbRow.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

namespace tribolan {

class LocalQueries {
public:
    using ResultCallback = std::function<void(const DbResult&)>;
    using DoneCallback = std::function<void()>;
    using OptText = std::optional<std::string>;
    using OptReal = std::optional<double>;

    // Question roots (QUESTION_ROOT).

    /// ID and NPC of the enabled, unanswered roots of a category at a level. `count`
    /// (the caller's daily maximum) does not limit the rows.
    static void getAvailableQuestions(int category, int count, int level, ResultCallback callback);
    /// Every column of the root, when it passes the level filter for the session's currLvl.
    static void fetchQuestionRoot(int rootId, ResultCallback callback);
    /// Every column of the root, whatever its level.
    static void fetchQuestionRating(int rootId, ResultCallback callback);
    static void resetQuestionRating(int rootId, ResultCallback callback = {});
    /// Stores the player's rating of the root: 0 none, 1 like, -1 dislike (no callback).
    static void setQuestionRating(int rootId, int rating);
    /// Marks the root answered with IS_CORRECT = correct (no callback).
    static void setAnsweredRoot(int rootId, int correct);
    /// ID, ALREADY_ANSWER and LIKE of every root by ascending ID.
    static void fetchRootId(ResultCallback callback);
    /// The newest DT_INSERT (or DT_EDIT) of the roots: one row, undated only when no
    /// root has a date; no row when there are no roots.
    static void fetchDatesRootInsert(ResultCallback callback);
    static void fetchDatesRootEdit(ResultCallback callback);
    /// Dates are texts of DbController::formatDate (or none).
    static void insertQuestionRoot(int id, bool enabled, const OptText& text,
                                   const OptText& answer1, const OptText& answer2, int categoryId,
                                   int correctAnswer, const OptText& title, int nextStepId,
                                   int answered, const OptText& wrongFeedback,
                                   const OptText& picture, int like = 0,
                                   const OptText& dtInsert = std::nullopt,
                                   const OptText& dtEdit = std::nullopt,
                                   const OptReal& correct = std::nullopt, int level = -1,
                                   int npc = -1, ResultCallback callback = {});
    static void updateQuestionRoot(int id, bool enabled, const OptText& text,
                                   const OptText& answer1, const OptText& answer2, int categoryId,
                                   int correctAnswer, const OptText& title, int nextStepId,
                                   int answered, const OptText& wrongFeedback,
                                   const OptText& picture, int like = 0,
                                   const OptText& dtInsert = std::nullopt,
                                   const OptText& dtEdit = std::nullopt,
                                   const OptReal& correct = std::nullopt, int level = -1,
                                   int npc = -1, ResultCallback callback = {});
    /// Unmarks every root, then empties every step's IS_CORRECT, then calls back.
    /// LIKE and the roots' IS_CORRECT stay.
    static void clearAnswers(DoneCallback callback = {});

    // Question steps (QUESTION_STEP).

    static void fetchQuestionStep(int stepId, ResultCallback callback);
    /// Sets IS_CORRECT = correct on the step (no callback).
    static void setAnsweredStep(int stepId, int correct);
    static void fetchStepId(ResultCallback callback);
    static void fetchDatesStepInsert(ResultCallback callback);
    static void fetchDatesStepEdit(ResultCallback callback);
    static void insertStep(int id, const OptText& wrong1, const OptText& wrong2,
                           const OptText& wrong3, const OptText& wrong4,
                           const OptText& correctAnswer, const OptText& title, int nextStepId,
                           int rootId, const OptText& proposition, const OptText& feedback1,
                           const OptText& feedback2, const OptText& feedback3,
                           const OptText& feedback4, const OptText& picture,
                           const OptText& dtInsert, const OptText& dtEdit, const OptReal& correct,
                           ResultCallback callback = {});
    static void updateStep(int id, const OptText& wrong1, const OptText& wrong2,
                           const OptText& wrong3, const OptText& wrong4,
                           const OptText& correctAnswer, const OptText& title, int nextStepId,
                           int rootId, const OptText& proposition, const OptText& feedback1,
                           const OptText& feedback2, const OptText& feedback3,
                           const OptText& feedback4, const OptText& picture,
                           const OptText& dtInsert, const OptText& dtEdit, const OptReal& correct,
                           ResultCallback callback = {});

    // Player (PLAYER).

    /// Every column of the player with that local id.
    static void fetchPlayerInfo2(int id, ResultCallback callback);
    /// Every column of the players with that social-network id.
    static void fetchPlayerInfo(const std::string& socialId, ResultCallback callback);
    /// ID of the players with that server id.
    static void fetchPlayerInfo4(int idExt, ResultCallback callback);
    /// Inserts a social-network player (sex "X", counters 0), then fetchPlayerInfo.
    static void setPlayerInfo(int socialType, const std::string& socialId, const std::string& name,
                              const std::string& email, ResultCallback callback = {});
    /// Inserts a university player (SOCIAL_NET_TYPE 2, counters 0, SEX_CHAR "X").
    static void insertPlayer2(int idExt, const std::string& name, const std::string& email,
                              const std::string& sex, ResultCallback callback = {});
    /// LAST_ACTIVE of the installation's one player row (`id` is not needed for that).
    static void getLastTime(int id, ResultCallback callback);
    /// MATCH of every player row, the oldest first (the session's new-player check).
    static void fetchPlayerMatches(ResultCallback callback);
    /// The day reset: LAST_ACTIVE = local now ("YYYY-MM-DD HH:MM:SS"), DAILY_QUESTIONS 0.
    static void updateTime(int id, ResultCallback callback = {});
    /// Stores an answer that moved the points: a won or lost case also marks the root and
    /// raises its counter (answerCount + 1); a right step in mid-chain changes neither.
    static void answerQuestion(int rootId, int playerId, bool correct, int points, int levelPoints,
                               int answerCount, int questionCount, ResultCallback callback);
    /// Resets the player for a new game, writes FIRST_GAME false and clears the answers;
    /// then, with a callback, hands it the player row (fetchInfo) or no result.
    static void newGame(int id, const std::string& sex, ResultCallback callback = {},
                        bool fetchInfo = true);
    /// Stores level and points (clearing the level points when changeLevel) and makes the
    /// level the session's currLvl at once.
    static void goLevel(int id, int level, int points, bool changeLevel, ResultCallback callback);
    /// Writes nothing: LAST_ACTIVE keeps the time of the last day reset, which the
    /// new-day rule reads. Calls back at once with no result.
    static void updateOfflinePlayer(int id, ResultCallback callback = {});

    // The match of a university player: the synchronisation's own statements. They
    // change every PLAYER row (the installation keeps one).

    /// What a match record stores in the player row.
    struct MatchRecordRow {
        int matchId = -1;
        std::string sex;
        int64_t won = 0, lost = 0, levelPoints = 0, level = 0;
    };
    /// What a match state (the reply to an upload) stores in the player row.
    struct MatchStateRow {
        int matchId = -1;
        int64_t won = 0, lost = 0, level = 0, bonus = 0, points = 0;
    };
    /// ID, IS_CORRECT, ID_NEXT_STEP, LIKE and LEVEL of the roots answered in the match.
    static void fetchAnsweredRoots(ResultCallback callback);
    /// IS_CORRECT and ID_NEXT_STEP of one step (the upload's step walk).
    static void fetchStepAnswer(int64_t stepId, ResultCallback callback);
    static void setPlayersMatch(int matchId, ResultCallback callback = {});
    static void storeMatchRecord(const MatchRecordRow& row, ResultCallback callback = {});
    static void storeMatchState(const MatchStateRow& row, ResultCallback callback = {});
    static void markRootAnswered(int64_t rootId);
    /// Wipes the match: every root unanswered and without result, every step without
    /// result, the player's points, level and counters 0; then the last result.
    static void clearMatchInfo(ResultCallback callback = {});

    // Settings, categories and reference library.

    /// Stores the `settings` record of the server's settings reply as the SETTINGS row;
    /// a reply without a complete record stores nothing and calls nothing.
    static void insertSettings(const nlohmann::json& reply, ResultCallback callback = {});
    static void fetchSettingsFromDb(ResultCallback callback);
    /// Every category, enabled or not, by ascending ID.
    static void getCategories(ResultCallback callback);
    /// Inserts or replaces a category row; whether it was stored.
    static bool insertCategory(int id, const OptText& name, bool enabled,
                               ResultCallback callback = {});
    static void deleteCategories(ResultCallback callback = {});
    static void fetchReferenceLib(int rootId, ResultCallback callback = {});
    static void deleteReferenceLib(int rootId, ResultCallback callback = {});
    /// Inserts or replaces a reference entry from its record (ID, ID_ROOT, URL, TYPE,
    /// DESCRIPTION).
    static void insertReference(const nlohmann::json& entry, ResultCallback callback = {});
};

} // namespace tribolan
