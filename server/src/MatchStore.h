#pragma once
// MatchStore: the matches of the university players and the answers uploaded into them.
//
// A player's current match is their newest one. Rules of an upload (UpdateQuestionsInfo):
//  - matchId -1 (the game starts a new game), or a player without any match: a new match is
//    opened with the new-game bonus as its points, level max(1, uploaded level), the
//    character of isMan, and CONTINUES_FROM_MATCH_ID naming the match it ends. Roots sent
//    with it are ignored (the game sends none then).
//  - matchId naming the current match: the answers are applied. Each root counts once per
//    match: a root already recorded only updates its like value. A new root scores
//    FIRST_ANS_CORR_VAL or FIRST_ANS_WRONG_VAL, each of its steps SEC_ANS_CORR_VAL or
//    SEC_ANS_WRONG_VAL; the case is won when the root and every uploaded step are right,
//    lost otherwise (kept with its points and the time, for ResultsExport). Unknown roots, and
//    steps not of their root, are skipped. Then the level rises towards the uploaded one by the
//    LevelRise rule (never down; each rise only at its threshold, paid once); a rise starts
//    POINTS_ON_LVL again from 0; POINTS_ON_LVL sums the points of roots of the current level.
//  - any other matchId (stale, from another installation): nothing is applied.
// In every case the reply is the state of the current match.

#include "AnswersUploadParser.h"
#include "GameSettings.h"
#include "QuestionRows.h"
#include "QuestionStore.h"
#include "ServerDatabase.h"

#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {

struct MatchRecord {
    long long id = -1;
    long long playerId = 0;
    long long points = 0; // TOTAL_POINTS: includes the new-game bonus
    long long bonus = 0;
    long long correct = 0;
    long long incorrect = 0;
    long long level = 1;
    long long pointsOnLevel = 0;
    std::string characterSex;
    std::optional<std::string> start; // stored form
    std::optional<std::string> end;   // stored form
    std::optional<long long> continuesFrom;
};

struct MatchState {
    MatchRecord match;
    std::vector<long long> roots; // answered in the match, by id
};

struct MatchUpload {
    long long playerId = 0;
    long long matchId = -2;
    std::vector<UploadedRoot> roots;
    long long level = 1;
    bool isMan = true;
};

class MatchStore {
public:
    static constexpr long long kDefaultNewGameBonus = 50;

    MatchStore(ServerDatabase& db, const QuestionStore& questions,
               long long newGameBonus = kDefaultNewGameBonus);

    /// The player's newest match; none before their first upload.
    std::optional<MatchRecord> currentMatch(long long playerId) const;

    /// Applies an upload by the rules above and returns the current match's state.
    MatchState applyUpload(const MatchUpload& upload, const GameSettings& settings,
                           const ServerDate& now);

    /// The player's answers in their current match (empty without a match).
    AnswerMarks answersOfCurrentMatch(long long playerId) const;

    /// 1 + the number of accounts whose current points are above this player's.
    long long rankingPosition(long long playerId) const;

private:
    MatchRecord openMatch(const MatchUpload& upload, const std::optional<MatchRecord>& previous,
                          const ServerDate& now);
    struct ScoredRoot {
        long long level = 1;
        long long points = 0;
    };
    void applyAnswers(MatchRecord& match, const MatchUpload& upload, const GameSettings& settings,
                      const ServerDate& now);
    /// Records a root not yet in the match; its points, or none when it is not counted.
    std::optional<long long> recordRoot(MatchRecord& match, const UploadedRoot& root,
                                        const GameSettings& settings, const ServerDate& now);
    void save(const MatchRecord& match);
    std::vector<long long> answeredRoots(long long matchId) const;

    ServerDatabase& db_;
    const QuestionStore& questions_;
    long long newGameBonus_;
};

} // namespace tribolan::server
