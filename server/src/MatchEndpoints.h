#pragma once
// MatchEndpoints: a university player's match, by the rules of MatchStore.
//
//   GetMatch?playerId&matchMobile
//        the current match record (ID -1 before the player's first match).
//        CONT_FROM_MATCH is true when matchMobile names that match, i.e. the game's local
//        answers belong to it and are kept; false otherwise (-2 unknown, -1 new game, an
//        older match or another installation's), and the game then wipes its local answers
//        and takes the server's record and ROOTS.
//   UpdateQuestionsInfo (POST playerId, matchId, questionsJson, level, isMan)
//        applies the upload and answers the match state record
//   RankingPosition2?id&rankBy&value
//        {"POS": position by points, 1 = best, equal points share a position};
//        {"POS": 0} without an id (the ranking poll of social players)

#include "AccountStore.h"
#include "MatchStore.h"
#include "QuestionStore.h"
#include "Routes.h"
#include "ServerClock.h"

namespace tribolan::server {

class MatchEndpoints {
public:
    MatchEndpoints(MatchStore& matches, const AccountStore& accounts,
                   const QuestionStore& questions, ServerClock clock);

    void registerRoutes(Routes& routes);

private:
    MatchStore& matches_;
    const AccountStore& accounts_;
    const QuestionStore& questions_;
    ServerClock clock_;
};

} // namespace tribolan::server
