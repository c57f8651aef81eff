/*
 * Connects three web service paths to the match store and turns its records into JSON. Each
 * handler reads its parameters, checks that the player exists and then asks the store, so a
 * refused request changes no match. Problems with the request are thrown as RequestError, while
 * missing data such as a first match or an end date is answered with placeholder values. The
 * handlers keep a pointer to this object, which therefore has to outlive the routes.
 */
#include "MatchEndpoints.h"

#include "HttpReply.h"
#include "RequestError.h"
#include "WebServicePaths.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {
namespace {

using nlohmann::json;

constexpr long long kMaxLevel = 4;

// A date that is absent and one that cannot be parsed both become null, so a bad stored date does
// not make the whole reply fail.
json replyDate(const std::optional<std::string>& stored) {
    if (!stored) return nullptr;
    auto date = ServerDate::parseStored(*stored);
    return date ? json(date->toReplyForm()) : json(nullptr);
}

// The account is used just for a player without a match: its id and sex fill a blank record with
// ID -1 and level 1. Otherwise the values come from the match, including the sex chosen when it
// was opened.
json matchRecord(const std::optional<MatchRecord>& match, const Account& account,
                 long long matchMobile) {
    if (!match) {
        return {{"ID", -1},
                {"ID_PLAYER", account.id},
                {"POINTS", 0},
                {"MATCH_START", nullptr},
                {"MATCH_END", nullptr},
                {"CONTINUES_FROM_MATCH_ID", nullptr},
                {"CONT_FROM_MATCH", false},
                {"CHARACTER_SEX", account.sex},
                {"CORRECT_ANSWERS", 0},
                {"INCORRECT_ANSWERS", 0},
                {"POINTS_ON_LVL", 0},
                {"PLAYER_LEVEL", 1}};
    }
    return {{"ID", match->id},
            {"ID_PLAYER", match->playerId},
            {"POINTS", match->points},
            {"MATCH_START", replyDate(match->start)},
            {"MATCH_END", replyDate(match->end)},
            {"CONTINUES_FROM_MATCH_ID",
             match->continuesFrom ? json(*match->continuesFrom) : json(nullptr)},
            {"CONT_FROM_MATCH", matchMobile == match->id},
            {"CHARACTER_SEX", match->characterSex},
            {"CORRECT_ANSWERS", match->correct},
            {"INCORRECT_ANSWERS", match->incorrect},
            {"POINTS_ON_LVL", match->pointsOnLevel},
            {"PLAYER_LEVEL", match->level}};
}

} // namespace

MatchEndpoints::MatchEndpoints(MatchStore& matches, const AccountStore& accounts,
                               const QuestionStore& questions, ServerClock clock)
    : matches_(matches), accounts_(accounts), questions_(questions), clock_(std::move(clock)) {}

void MatchEndpoints::registerRoutes(Routes& routes) {
    routes.get(
        WebServicePaths::of("GetMatch"),
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            long long playerId = params.integer("playerId");
            long long matchMobile = params.integer("matchMobile");
            std::optional<Account> account = accounts_.find(playerId);
            // Checked before the match is read, because an unknown player would otherwise look
            // like one who has not played yet and get the blank record.
            if (!account) throw RequestError::notFound("unknown player");
            HttpReply::json(response,
                            matchRecord(matches_.currentMatch(playerId), *account, matchMobile));
        });

    routes.post(
        WebServicePaths::of("UpdateQuestionsInfo"),
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            MatchUpload upload;
            upload.playerId = params.integer("playerId");
            upload.matchId = params.integer("matchId");
            upload.level = params.integer("level");
            upload.isMan = params.flag("isMan");
            // Level 0 is let through, and MatchStore plays it as level 1.
            if (upload.level < 0 || upload.level > kMaxLevel) {
                throw RequestError::badRequest("parameter 'level' must be 0 to 4");
            }
            try {
                upload.roots = AnswersUploadParser::parse(params.text("questionsJson"));
            } catch (const AnswersUploadError& error) {
                // The parser's own message goes into the bad request, so the sender learns what
                // was wrong with questionsJson.
                throw RequestError::badRequest(error.what());
            }
            if (!accounts_.find(upload.playerId)) throw RequestError::notFound("unknown player");
            // The clock is read once, so the end of the old match, the start of a new one and the
            // answer times of this upload share the same moment.
            MatchState state = matches_.applyUpload(upload, questions_.settings(), clock_());
            // The values describe the player's current match, which need not be the one the upload
            // named: an upload for an older match gets the current id and roots back. TOTAL_POINTS
            // already contains NEW_GAME_BONUS, so the two must not be added together.
            HttpReply::json(response, {{"TOTAL_POINTS", state.match.points},
                                       {"NEW_GAME_BONUS", state.match.bonus},
                                       {"CURRENT_MATCH", state.match.id},
                                       {"PLAYER_LEVEL", state.match.level},
                                       {"CORRECT_ANSWERS", state.match.correct},
                                       {"INCORRECT_ANSWERS", state.match.incorrect},
                                       {"ROOTS", state.roots}});
        });

    routes.get(
        WebServicePaths::of("RankingPosition2"),
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            // A missing id and an empty one are treated alike, and this has to come before the id
            // is read as a number.
            if (params.optionalText("id").value_or("").empty()) {
                HttpReply::json(response, {{"POS", 0}});
                return;
            }
            long long playerId = params.integer("id");
            if (!accounts_.find(playerId)) throw RequestError::notFound("unknown player");
            HttpReply::json(response, {{"POS", matches_.rankingPosition(playerId)}});
        });
}

} // namespace tribolan::server
