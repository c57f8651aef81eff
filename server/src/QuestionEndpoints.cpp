/*
 * Registers the GET routes through which the game reads settings, categories and questions. Both
 * question routes turn their parameters into a date and a set of AnswerMarks, then meet in
 * sendRoots, which asks the catalog for the records. They differ in where the marks come from: the
 * player's current match, or a list in the request. Bad parameters leave as a RequestError before
 * a reply is built.
 */
#include "QuestionEndpoints.h"

#include "Gzip.h"
#include "HttpReply.h"
#include "RequestError.h"
#include "WebServicePaths.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {
namespace {

ServerDate requireDate(const RequestParams& params) {
    auto date = ServerDate::parse(params.text("date"));
    if (!date) throw RequestError::badRequest("parameter 'date' must be MM/DD/YYYY hh:mm:ssAM");
    return *date;
}

std::vector<long long> requireRootList(const RequestParams& params) {
    // With exceptions off, malformed JSON gives a discarded value, which is not an array and so
    // gets the same error as a wrong type. An empty list is accepted.
    nlohmann::json list = nlohmann::json::parse(params.text("roots"), nullptr, false);
    if (!list.is_array())
        throw RequestError::badRequest("parameter 'roots' must be a list like [1,2]");
    std::vector<long long> ids;
    for (const auto& id : list) {
        // Refuses 1.5 and "1", and also 1.0, which the parser reads as a floating-point number.
        if (!id.is_number_integer()) {
            throw RequestError::badRequest("parameter 'roots' must hold whole numbers");
        }
        ids.push_back(id.get<long long>());
    }
    return ids;
}

} // namespace

QuestionEndpoints::QuestionEndpoints(const QuestionStore& questions, const QuestionCatalog& catalog,
                                     const MatchStore& matches, const AccountStore& accounts,
                                     const PublicAddress& address)
    : questions_(questions), catalog_(catalog), matches_(matches), accounts_(accounts),
      address_(address) {}

void QuestionEndpoints::sendRoots(const httplib::Request& request, httplib::Response& response,
                                  const ServerDate& since, const AnswerMarks& answers) const {
    // The base address comes from the request because it is written into the records' reference
    // links. Compression is used only if the client accepts it, and the reply's own flag tells
    // HttpReply which form the body has.
    QuestionCatalog::Reply reply =
        catalog_.changedAfter(since, answers, address_.baseFor(request),
                              Gzip::accepted(request.get_header_value("Accept-Encoding")));
    HttpReply::jsonText(response, reply.body, reply.gzipped);
}

// The handlers that capture this use the stores on each request, so this object must outlive the
// routes.
void QuestionEndpoints::registerRoutes(Routes& routes) {
    routes.get(WebServicePaths::of("GetMobileSettings"),
               [this](const httplib::Request&, httplib::Response& response, const RequestParams&) {
                   // Starts as an object so that having no settings gives {} and not null.
                   nlohmann::json settings = nlohmann::json::object();
                   // Held in a local for the whole loop, so what values() returns cannot outlive
                   // the settings it came from.
                   const GameSettings stored = questions_.settings();
                   for (const auto& [name, value] : stored.values()) {
                       settings[name] = value;
                   }
                   HttpReply::json(response, {{"settings", settings}});
               });

    routes.get(WebServicePaths::of("CategoriesEnabled"),
               [this](const httplib::Request&, httplib::Response& response, const RequestParams&) {
                   // An explicit array, so having no categories gives [] and not null.
                   nlohmann::json list = nlohmann::json::array();
                   for (const auto& category : questions_.categories()) {
                       list.push_back({{"ID", category.id},
                                       {"NAME", category.name},
                                       {"ENABLED", category.enabled},
                                       {"DELETED", category.deleted}});
                   }
                   HttpReply::json(response, list);
               });

    routes.get(WebServicePaths::of("FetchQuestionRoot"),
               [this](const httplib::Request& request, httplib::Response& response,
                      const RequestParams& params) {
                   long long playerId = params.integer("player_id");
                   ServerDate date = requireDate(params);
                   // Needed because an id without a match gives empty answers: an unknown player
                   // would otherwise get a normal reply with nothing marked.
                   if (!accounts_.find(playerId)) throw RequestError::notFound("unknown player");
                   sendRoots(request, response, date, matches_.answersOfCurrentMatch(playerId));
               });

    routes.get(WebServicePaths::of("UpdateQuestionsSocial"),
               [this](const httplib::Request& request, httplib::Response& response,
                      const RequestParams& params) {
                   std::vector<long long> answered = requireRootList(params);
                   ServerDate date = requireDate(params);
                   // Only root ids are marked, without a value or any steps. A repeated id just
                   // sets the same entry again. Listed roots that are due to be sent have their
                   // records built for this request; an empty list can use the catalog's shared
                   // reply.
                   AnswerMarks marks;
                   for (long long id : answered)
                       marks.roots[id] = std::nullopt;
                   sendRoots(request, response, date, marks);
               });

    routes.get(WebServicePaths::of("SetQuestionRating"),
               [](const httplib::Request&, httplib::Response& response, const RequestParams&) {
                   HttpReply::json(response, nlohmann::json::object());
               });
}

} // namespace tribolan::server
