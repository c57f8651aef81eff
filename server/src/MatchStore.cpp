/*
 * Keeps matches and their answers in the database and scores uploads against them. A player's
 * current match is the one with the highest ID; applyUpload either opens a new one, adds answers
 * to it, or leaves it alone when the upload names another match. Answers are recorded root by
 * root, then the level is raised from the new points, and the totals are saved in the same
 * transaction. Points include the new-game bonus throughout, so it is subtracted wherever a level
 * threshold is tested. The reading methods hold the database lock while they step through their
 * rows.
 */
#include "MatchStore.h"

#include "LevelRise.h"

#include <algorithm>
#include <set>

namespace tribolan::server {
namespace {

// readMatch reads these columns by number, so a change in the order here needs the same change
// there.
constexpr const char* kMatchColumns =
    "ID, ID_PLAYER, POINTS, NEW_GAME_BONUS, CORRECT_ANSWERS, INCORRECT_ANSWERS, PLAYER_LEVEL, "
    "POINTS_ON_LVL, CHARACTER_SEX, MATCH_START, MATCH_END, CONTINUES_FROM_MATCH_ID";

MatchRecord readMatch(const SqlStatement& row) {
    MatchRecord match;
    match.id = row.integer(0);
    match.playerId = row.integer(1);
    match.points = row.integer(2);
    match.bonus = row.integer(3);
    match.correct = row.integer(4);
    match.incorrect = row.integer(5);
    match.level = row.integer(6);
    match.pointsOnLevel = row.integer(7);
    match.characterSex = row.text(8);
    match.start = row.optionalText(9);
    match.end = row.optionalText(10);
    match.continuesFrom = row.optionalInteger(11);
    return match;
}

// Levels below 1 are played as level 1.
long long playedLevel(long long level) {
    return std::max(1LL, level);
}

} // namespace

MatchStore::MatchStore(ServerDatabase& db, const QuestionStore& questions, long long newGameBonus)
    : db_(db), questions_(questions), newGameBonus_(newGameBonus) {}

// Orders by ID and ignores MATCH_END, so a match that has been ended still counts as current until
// a newer one is opened.
std::optional<MatchRecord> MatchStore::currentMatch(long long playerId) const {
    auto held = db_.lock();
    SqlStatement query =
        db_.prepare(std::string("SELECT ") + kMatchColumns +
                    " FROM GAME_MATCH WHERE ID_PLAYER = ?1 ORDER BY ID DESC LIMIT 1");
    query.bind(1, playerId);
    if (!query.step()) return std::nullopt;
    return readMatch(query);
}

MatchState MatchStore::applyUpload(const MatchUpload& upload, const GameSettings& settings,
                                   const ServerDate& now) {
    // Covers the read of the current match as well as the writes, so the decision below and its
    // result belong together. An exception on the way skips the commit at the end.
    ServerDatabase::Transaction transaction(db_);
    std::optional<MatchRecord> current = currentMatch(upload.playerId);
    MatchRecord match;
    // A player without a match gets one whatever id was sent. Opening takes the level and the sex
    // from the upload, not its roots.
    if (upload.matchId == -1 || !current) {
        match = openMatch(upload, current, now);
    } else {
        match = *current;
        // An upload for a match that is no longer current changes nothing, and the caller still
        // gets the current state to catch up with.
        if (upload.matchId == match.id) {
            applyAnswers(match, upload, settings, now);
            save(match);
        }
    }
    MatchState state{match, answeredRoots(match.id)};
    transaction.commit();
    return state;
}

MatchRecord MatchStore::openMatch(const MatchUpload& upload,
                                  const std::optional<MatchRecord>& previous,
                                  const ServerDate& now) {
    const std::string nowText = now.toStored();
    // A match that already has an end keeps it; the new match is linked to its predecessor in both
    // cases.
    if (previous && !previous->end) {
        db_.prepare("UPDATE GAME_MATCH SET MATCH_END = ?2 WHERE ID = ?1")
            .bind(1, previous->id)
            .bind(2, nowText)
            .run();
    }
    MatchRecord match;
    match.playerId = upload.playerId;
    // The bonus is stored twice, within the points and by itself, so that points minus bonus gives
    // what the player earned.
    match.points = newGameBonus_;
    match.bonus = newGameBonus_;
    match.level = playedLevel(upload.level);
    match.characterSex.assign(1, upload.isMan ? 'M' : 'F');
    match.start = nowText;
    if (previous) match.continuesFrom = previous->id;
    db_.prepare(
           "INSERT INTO GAME_MATCH (ID_PLAYER, POINTS, NEW_GAME_BONUS, CORRECT_ANSWERS, "
           "INCORRECT_ANSWERS, PLAYER_LEVEL, POINTS_ON_LVL, CHARACTER_SEX, MATCH_START, "
           "MATCH_END, CONTINUES_FROM_MATCH_ID) VALUES (?1, ?2, ?3, 0, 0, ?4, 0, ?5, ?6, NULL, ?7)")
        .bind(1, match.playerId)
        .bind(2, match.points)
        .bind(3, match.bonus)
        .bind(4, match.level)
        .bind(5, match.characterSex)
        .bind(6, *match.start)
        .bind(7, match.continuesFrom)
        .run();
    // Has to be read before another insert on this connection replaces it.
    match.id = db_.lastInsertId();
    return match;
}

void MatchStore::applyAnswers(MatchRecord& match, const MatchUpload& upload,
                              const GameSettings& settings, const ServerDate& now) {
    // The answers come first: the game offers a rise only once their points are in.
    std::vector<ScoredRoot> scored;
    std::set<long long> seenInUpload;
    for (const UploadedRoot& root : upload.roots) {
        // The first entry for a root counts. A repeat would otherwise be taken for a root already
        // recorded and overwrite its like value.
        if (!seenInUpload.insert(root.idRoot).second) continue;
        if (auto points = recordRoot(match, root, settings, now)) {
            scored.push_back({playedLevel(root.level), *points});
            match.points += *points;
        }
    }
    // With the default settings, a match at level 1 with 650 earned points and one new right
    // answer without steps has 750. If level 2 is asked, 750 passes the 700 needed, the rise adds
    // -100, and the match goes on at level 2 with 650 earned points.
    const long long oldLevel = playedLevel(match.level);
    LevelRiseResult rise =
        LevelRise::apply(oldLevel, upload.level, match.points - match.bonus, settings);
    match.points += rise.bonus;
    match.level = rise.level;
    // Points on the level start again after a rise. The loop below then adds the new roots that
    // were played on the level reached, so answers from the level just left stay out of the count.
    if (rise.level != oldLevel) match.pointsOnLevel = 0;
    for (const ScoredRoot& root : scored) {
        if (root.level == rise.level) match.pointsOnLevel += root.points;
    }
}

// Returns the points of a newly recorded root and updates the match's answer counts, but leaves
// adding the points to the caller. The result is empty for a root the question store does not know
// and for one already recorded, so neither changes the score.
std::optional<long long> MatchStore::recordRoot(MatchRecord& match, const UploadedRoot& root,
                                                const GameSettings& settings,
                                                const ServerDate& now) {
    std::optional<std::set<long long>> stepIds = questions_.stepIdsOfRoot(root.idRoot);
    if (!stepIds) return std::nullopt;

    SqlStatement recorded =
        db_.prepare("SELECT 1 FROM MATCH_ROOT WHERE ID_MATCH = ?1 AND ID_ROOT = ?2");
    recorded.bind(1, match.id).bind(2, root.idRoot);
    // Sending the same answers again is harmless to the score: the stored marks and points stay,
    // and just the like value follows the latest upload.
    if (recorded.step()) {
        db_.prepare("UPDATE MATCH_ROOT SET LIKE_VALUE = ?3 WHERE ID_MATCH = ?1 AND ID_ROOT = ?2")
            .bind(1, match.id)
            .bind(2, root.idRoot)
            .bind(3, root.like)
            .run();
        return std::nullopt;
    }

    long long points = settings.get(root.correct ? "FIRST_ANS_CORR_VAL" : "FIRST_ANS_WRONG_VAL");
    bool everyStepRight = true;
    std::set<long long> seenSteps;
    for (const UploadedStep& step : root.steps) {
        // Steps of another root and repeated steps are passed over before they can affect the
        // points or the win.
        if (!stepIds->contains(step.idStep) || !seenSteps.insert(step.idStep).second) continue;
        db_.prepare("INSERT OR IGNORE INTO MATCH_STEP (ID_MATCH, ID_STEP, ID_ROOT, CORRECT) "
                    "VALUES (?1, ?2, ?3, ?4)")
            .bind(1, match.id)
            .bind(2, step.idStep)
            .bind(3, root.idRoot)
            .bind(4, step.correct)
            .run();
        points += settings.get(step.correct ? "SEC_ANS_CORR_VAL" : "SEC_ANS_WRONG_VAL");
        everyStepRight = everyStepRight && step.correct;
    }
    // By default a right root with one right and one wrong step scores 100 + 100 - 70 = 130 points
    // but is not won. A right root without steps is won.
    const bool won = root.correct && everyStepRight;
    db_.prepare("INSERT INTO MATCH_ROOT (ID_MATCH, ID_ROOT, CORRECT, LIKE_VALUE, LEVEL, WON, "
                "POINTS, ANSWERED_AT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, match.id)
        .bind(2, root.idRoot)
        .bind(3, root.correct)
        .bind(4, root.like)
        .bind(5, root.level)
        .bind(6, won)
        .bind(7, points)
        .bind(8, now.toStored())
        .run();
    // These counts are of roots, not of single answers: one wrong step puts the whole root among
    // the incorrect ones.
    if (won) {
        ++match.correct;
    } else {
        ++match.incorrect;
    }
    return points;
}

// Writes the columns that applyAnswers may change. The bonus, sex, start and link to the previous
// match are fixed when the match is opened.
void MatchStore::save(const MatchRecord& match) {
    db_.prepare("UPDATE GAME_MATCH SET POINTS = ?2, CORRECT_ANSWERS = ?3, INCORRECT_ANSWERS = ?4, "
                "PLAYER_LEVEL = ?5, POINTS_ON_LVL = ?6 WHERE ID = ?1")
        .bind(1, match.id)
        .bind(2, match.points)
        .bind(3, match.correct)
        .bind(4, match.incorrect)
        .bind(5, match.level)
        .bind(6, match.pointsOnLevel)
        .run();
}

std::vector<long long> MatchStore::answeredRoots(long long matchId) const {
    auto held = db_.lock();
    std::vector<long long> roots;
    SqlStatement query =
        db_.prepare("SELECT ID_ROOT FROM MATCH_ROOT WHERE ID_MATCH = ?1 ORDER BY ID_ROOT");
    query.bind(1, matchId);
    while (query.step())
        roots.push_back(query.integer(0));
    return roots;
}

AnswerMarks MatchStore::answersOfCurrentMatch(long long playerId) const {
    // Held across the three reads, so the roots and steps belong to the same match even if another
    // thread is about to open a new one. currentMatch takes the lock again inside, so the lock
    // must allow that on one thread.
    auto held = db_.lock();
    AnswerMarks marks;
    std::optional<MatchRecord> match = currentMatch(playerId);
    if (!match) return marks;
    SqlStatement roots = db_.prepare("SELECT ID_ROOT, CORRECT FROM MATCH_ROOT WHERE ID_MATCH = ?1");
    roots.bind(1, match->id);
    while (roots.step())
        marks.roots[roots.integer(0)] = roots.integer(1) != 0;
    SqlStatement steps = db_.prepare("SELECT ID_STEP, CORRECT FROM MATCH_STEP WHERE ID_MATCH = ?1");
    steps.bind(1, match->id);
    while (steps.step())
        marks.steps[steps.integer(0)] = steps.integer(1) != 0;
    return marks;
}

long long MatchStore::rankingPosition(long long playerId) const {
    auto held = db_.lock();
    // P gives each account the points of its latest match, or 0 without one. The position is one
    // more than the number of accounts with strictly more points: 500, 300, 300 and 100 rank 1, 2,
    // 2 and 4. An id without an account is placed as if it had 0 points.
    SqlStatement query = db_.prepare(
        "WITH P AS (SELECT a.ID AS ID, COALESCE((SELECT m.POINTS FROM GAME_MATCH m "
        "WHERE m.ID_PLAYER = a.ID ORDER BY m.ID DESC LIMIT 1), 0) AS POINTS FROM ACCOUNT a) "
        "SELECT 1 + (SELECT COUNT(*) FROM P WHERE POINTS > "
        "COALESCE((SELECT POINTS FROM P WHERE ID = ?1), 0))");
    query.bind(1, playerId);
    // The query yields exactly one row whatever the tables hold, so the result of step is not
    // tested.
    query.step();
    return query.integer(0);
}

} // namespace tribolan::server
