#pragma once
// ServerEndpoints: the game server's operations. Each builds its request, sends it
// through the transport and returns at once; the reply (or a missing reply when the
// body was not JSON) reaches the callback later.

#include "sync/WebServiceTransport.h"

#include <string>

namespace tribolan {

class ServerEndpoints {
public:
    static constexpr const char* kPath = "/DataRequests/WebService.asmx/";

    static void loginValdoria(const std::string& regNum, const std::string& password,
                              ReplyCallback onReply, FailureCallback onFailure);
    static void setGPlusToken(const std::string& token, ReplyCallback onReply,
                              FailureCallback onFailure);
    static void setFacebookToken(const std::string& token, ReplyCallback onReply = {});
    static void fetchSettings(ReplyCallback onReply);
    static void getCategoriesEnabled(ReplyCallback onReply);
    static void getMatchInfo(int playerId, int matchId, ReplyCallback onReply);
    static void updatePlayerStatus(int playerId, int matchId, const std::string& questionsJson,
                                   int level, bool isMan, ReplyCallback onReply);
    /// The question requests hand their reply over as text: the merge reads it itself.
    static void fetchQuestions(int playerId, const std::string& date, TextReplyCallback onReply);
    /// `roots`: the JSON array text of the answered roots' ids, "[]" for none.
    static void updateQuestionsSocial(const std::string& roots, const std::string& date,
                                      TextReplyCallback onReply);
    /// Facebook's Graph API: the player's id, names and e-mail. An empty token sends
    /// nothing and calls onFailure at once with no failure.
    static void getFacebookUserData(const std::string& accessToken, ReplyCallback onReply,
                                    FailureCallback onFailure);

    /// "[1,2,3]" from a list of ids.
    static std::string rootsArray(const std::vector<int>& ids);
    static std::string endpoint(const std::string& name);
};

} // namespace tribolan
