#pragma once
// QuestionEndpoints: the game's reference data.
//
//   GetMobileSettings               {"settings": {the fifteen integers}}
//   CategoriesEnabled               [{ID, NAME, ENABLED, DELETED}, ...]
//   FetchQuestionRoot?player_id&date
//        root records of the questions inserted or edited strictly after date, with
//        ANSWERED and IS_CORRECT from the player's current match
//   UpdateQuestionsSocial?roots&date
//        the same records, with ANSWERED true for the roots listed ("[1,2]")
//   SetQuestionRating               {} (the game's reachability probe; a rating is not kept)

#include "AccountStore.h"
#include "MatchStore.h"
#include "PublicAddress.h"
#include "QuestionCatalog.h"
#include "QuestionStore.h"
#include "Routes.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace tribolan::server {

class QuestionEndpoints {
public:
    QuestionEndpoints(const QuestionStore& questions, const QuestionCatalog& catalog,
                      const MatchStore& matches, const AccountStore& accounts,
                      const PublicAddress& address);

    void registerRoutes(Routes& routes);

private:
    void sendRoots(const httplib::Request& request, httplib::Response& response,
                   const ServerDate& since, const AnswerMarks& answers) const;

    const QuestionStore& questions_;
    const QuestionCatalog& catalog_;
    const MatchStore& matches_;
    const AccountStore& accounts_;
    const PublicAddress& address_;
};

} // namespace tribolan::server
