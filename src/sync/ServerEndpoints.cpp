/*
 * Turns the arguments of each server operation into named text values and hands the request, with
 * its callbacks, to WebServiceTransport. Operations of the game server get their address from
 * endpoint(); getFacebookUserData goes to the Graph host instead and puts its URL together by
 * hand. The two question requests use sendTextRequest and so deliver text, while the others use
 * sendRequest. Nothing is kept here between calls.
 */
#include "sync/ServerEndpoints.h"

#include "platform/log/TraceLog.h"
#include "platform/net/UrlCodec.h"

namespace tribolan {

// The base URL is asked for on every call, so a request uses the one in force when it is built.
// kPath already ends in a slash, so the name must not begin with one.
std::string ServerEndpoints::endpoint(const std::string& name) {
    return WebServiceTransport::baseUrl() + kPath + name;
}

std::string ServerEndpoints::rootsArray(const std::vector<int>& ids) {
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(ids[i]);
    }
    return text + "]";
}

void ServerEndpoints::loginValdoria(const std::string& regNum, const std::string& password,
                                    ReplyCallback onReply, FailureCallback onFailure) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(endpoint("ValdoriaAuth"),
                                       {"reg_num", regNum, "password", password}),
        std::move(onReply), std::move(onFailure));
}

void ServerEndpoints::setGPlusToken(const std::string& token, ReplyCallback onReply,
                                    FailureCallback onFailure) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(endpoint("GoogleSignUpExtendedInfo"), {"token", token}),
        std::move(onReply), std::move(onFailure));
}

void ServerEndpoints::setFacebookToken(const std::string& token, ReplyCallback onReply) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(endpoint("FacebookSignUp"), {"accessToken", token}),
        std::move(onReply));
}

void ServerEndpoints::fetchSettings(ReplyCallback onReply) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(endpoint("GetMobileSettings"), {}), std::move(onReply));
}

void ServerEndpoints::getCategoriesEnabled(ReplyCallback onReply) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(endpoint("CategoriesEnabled"), {}), std::move(onReply));
}

// The match id travels as "matchMobile" here but as "matchId" in updatePlayerStatus; the names are
// part of the server's interface and cannot be made alike on this side alone.
void ServerEndpoints::getMatchInfo(int playerId, int matchId, ReplyCallback onReply) {
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(
            endpoint("GetMatch"),
            {"playerId", std::to_string(playerId), "matchMobile", std::to_string(matchId)}),
        std::move(onReply));
}

void ServerEndpoints::updatePlayerStatus(int playerId, int matchId,
                                         const std::string& questionsJson, int level, bool isMan,
                                         ReplyCallback onReply) {
    WebRequest request(endpoint("UpdateQuestionsInfo"));
    request.method = "POST";
    // The values go into the request's data rather than through createUrl, so a long questionsJson
    // does not lengthen the URL. isMan is written as a word because std::to_string would give 1 or
    // 0.
    request.data = QueryPairs{{"playerId", std::to_string(playerId)},
                              {"matchId", std::to_string(matchId)},
                              {"questionsJson", questionsJson},
                              {"level", std::to_string(level)},
                              {"isMan", isMan ? "true" : "false"}};
    WebServiceTransport::sendRequest(request, std::move(onReply));
}

void ServerEndpoints::fetchQuestions(int playerId, const std::string& date,
                                     TextReplyCallback onReply) {
    const std::string path = endpoint("FetchQuestionRoot");
    // Logs the address before the query is added, so the player id and date are not in this line.
    TraceLog::write("INITIAL UPDATE:" + path);
    WebServiceTransport::sendTextRequest(
        WebServiceTransport::createUrl(path, {"player_id", std::to_string(playerId), "date", date}),
        std::move(onReply));
}

// Unlike fetchQuestions this sends no player id: the answered roots stand in the request instead.
// They must already be array text, such as rootsArray makes from 4 and 7: "[4,7]".
void ServerEndpoints::updateQuestionsSocial(const std::string& roots, const std::string& date,
                                            TextReplyCallback onReply) {
    WebServiceTransport::sendTextRequest(
        WebServiceTransport::createUrl(endpoint("UpdateQuestionsSocial"),
                                       {"roots", roots, "date", date}),
        std::move(onReply));
}

void ServerEndpoints::getFacebookUserData(const std::string& accessToken, ReplyCallback onReply,
                                          FailureCallback onFailure) {
    if (accessToken.empty()) {
        // Runs before this function returns, so the caller must be ready for it by then. The
        // handler has to accept a null failure, and onReply is not called on this path.
        if (onFailure) onFailure(nullptr);
        return;
    }
    // The token is encoded here because this URL does not pass through createUrl: an "&" in it
    // would otherwise end the parameter early, and it is sent as "%26".
    WebServiceTransport::sendRequest(
        WebServiceTransport::graphHost() + "/v2.3/me?fields=id,first_name,last_name,email" +
            "&access_token=" + UrlCodec::encodeURIComponent(accessToken),
        std::move(onReply), std::move(onFailure));
}

} // namespace tribolan
