/*
 * Runs the game's sync code against a real reference server, with an HTTP relay between them that
 * records requests and can answer in the server's place. The rig builds the harness with its
 * server, starts the relay on that server's port and points the game's transport at the relay; the
 * engine is made on first use. Tests open the database, set up a player, drive frames until a
 * condition holds, and then read the local tables or the relay's record. Helpers that ask the
 * server directly bypass the relay and leave no trace in that record. The relay's handlers run
 * apart from the test, so its shared lists are guarded by a mutex.
 */
#include "sync/SyncRig.h"

#include "ReferenceServer.h"
#include "UrlEncoding.h"
#include "app/GameWiring.h"
#include "core/Engine.h"
#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/LocalQueries.h"
#include "sync/ServerEndpoints.h"
#include "sync/WebServiceTransport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tribolan::testing {
namespace {

constexpr const char* kServicePath = "/tribolan/DataRequests/WebService.asmx/";

std::string lastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

nlohmann::json accounts() {
    std::ifstream in(std::string(TRIBOLAN_SERVER_CONTENT_DIR) + "/accounts.json");
    // Parsing does not throw, so a missing or broken file gives a value that is not an array and
    // ends in the one error below.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) throw std::runtime_error("the server content has no accounts.json");
    return list;
}

server::ServerHttpSettings relaySettings() {
    server::ServerHttpSettings settings;
    settings.logRequests = false;
    settings.jsonErrors = false;
    return settings;
}

} // namespace

// Gives an empty string for an absent key, so a test cannot tell a missing parameter from an empty
// one here.
std::string RelayedRequest::param(const std::string& key) const {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

RecordingRelay::RecordingRelay(int upstreamPort)
    : upstreamPort_(upstreamPort), http_(relaySettings()) {
    httplib::Server& server = http_.server();
    server.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, "", response);
    });
    // With a content reader the library leaves the form unparsed, so the raw body can be forwarded
    // unchanged. The form's fields are extracted later, in handle. Returning true asks for the
    // next chunk.
    server.Post(R"(.*)", [this](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
        std::string body;
        reader([&](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        handle(request, body, response);
    });
    // The routes are registered before serving starts, and binding comes first because it yields
    // the port that baseUrl needs.
    port_ = http_.bind();
    http_.run();
}

RecordingRelay::~RecordingRelay() {
    stop();
}

void RecordingRelay::stop() {
    http_.stop();
}

std::string RecordingRelay::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/tribolan";
}

void RecordingRelay::answer(const std::string& endpoint, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[endpoint] = std::move(answer);
}

void RecordingRelay::answer(const std::string& endpoint, int status, std::string body) {
    // A canned result stops the request at the relay; an answer function that returns no value
    // lets it through to the server.
    answer(endpoint, [status, body](const RelayedRequest&) {
        return std::optional<Canned>(Canned{status, body});
    });
}

void RecordingRelay::forwardAll() {
    std::lock_guard lock(mutex_);
    answers_.clear();
}

void RecordingRelay::handle(const httplib::Request& request, const std::string& body,
                            httplib::Response& response) {
    RelayedRequest seen;
    seen.method = request.method;
    seen.endpoint = lastSegment(request.path);
    for (const auto& [key, value] : request.params)
        seen.params.emplace(key, value);
    for (const auto& [key, value] : server::UrlEncoding::parseForm(body))
        seen.params.emplace(key, value);

    // Recorded as it arrives, so the order is the game's, not the order replies finish in.
    Answer answer;
    std::uint64_t serial = 0;
    {
        // The answer function is copied under the lock and called after its release, so it may use
        // the relay's own methods without a deadlock, and a slow one does not hold up other
        // requests.
        std::lock_guard lock(mutex_);
        auto it = answers_.find(seen.endpoint);
        if (it != answers_.end()) answer = it->second;
        serial = seen.serial = ++serials_;
        seen_.push_back(seen);
    }
    std::optional<Canned> canned = answer ? answer(seen) : std::nullopt;
    if (canned) {
        response.status = canned->status;
        response.set_content(canned->body, "application/json");
    } else {
        httplib::Client upstream("127.0.0.1", upstreamPort_);
        upstream.set_read_timeout(20, 0);
        // The original target and body are passed on as received, with the content type of a POST,
        // so the server sees the game's own encoding and parameter order.
        httplib::Result result =
            request.method == "POST"
                ? upstream.Post(request.target.c_str(), body,
                                request.get_header_value("Content-Type").c_str())
                : upstream.Get(request.target.c_str());
        if (result) {
            response.status = result->status;
            response.set_content(result->body, "application/json");
        } else {
            // Status 502 separates a server that could not be reached from an error the server
            // itself returned.
            response.status = 502;
            response.set_content("relay: the server did not answer", "text/plain");
        }
    }
    std::lock_guard lock(mutex_);
    // The record is found again by its serial number, because others may have been added or the
    // list cleared in the meantime. The search starts at the newest entry, and after a clear it
    // finds nothing and changes nothing.
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) {
        if (it->serial == serial) {
            it->status = response.status;
            break;
        }
    }
}

std::vector<RelayedRequest> RecordingRelay::requests(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<RelayedRequest> out;
    for (const auto& r : seen_)
        if (endpoint.empty() || r.endpoint == endpoint) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingRelay::endpoints() const {
    // Takes no lock of its own: requests() already locks and returns a copy, and locking here as
    // well would take the mutex twice.
    std::vector<std::string> out;
    for (const auto& r : requests())
        out.push_back(r.endpoint);
    return out;
}

void RecordingRelay::clear() {
    std::lock_guard lock(mutex_);
    // The serial counter is not reset, so a reply that finishes late cannot write its status into
    // a record made after the clear.
    seen_.clear();
}

SyncRig::SyncRig() : SyncRig(Options{}) {}

SyncRig::SyncRig(Options options) {
    TraceLog::setQuiet(true);
    TraceLog::startCapture();
    GameHarness::Options harnessOptions;
    harnessOptions.withServer = true;
    harnessOptions.generatedCases = options.generatedCases;
    harnessOptions.startGame = false;
    harness_ = std::make_unique<GameHarness>(harnessOptions);
    // The relay needs the port of the harness's server, so the harness has to exist first, and the
    // transport can be pointed at the relay after both.
    relay_ = std::make_unique<RecordingRelay>(harness_->server()->port());
    pointAtRelay();
}

SyncRig::~SyncRig() {
    // Controllers and the shell go before the services they were made with.
    InitialController::resetForTests();
    engine_.reset();
    harness_.reset();
    relay_.reset();
    TraceLog::stopCapture();
    TraceLog::setQuiet(false);
}

void SyncRig::pointAtRelay() {
    WebServiceTransport::configure(&app().http(), &app().scheduler(), relay_->baseUrl());
}

void SyncRig::openDatabase() {
    Singleton::getInstance().initDB();
    // A fatal assertion returns from this helper alone; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_TRUE(Singleton::getInstance().dbControl && Singleton::getInstance().dbControl->isOpen());
}

Engine& SyncRig::engine() {
    // Built on first use and again after a restart, so a reference obtained before restart() must
    // not be used afterwards.
    if (!engine_)
        engine_ =
            Engine::create(app().services(), GameWiring::screens(), GameWiring::engineHooks());
    return *engine_;
}

std::shared_ptr<InitialController> SyncRig::controller(bool ui) {
    return InitialController::create(engine(), ui);
}

void SyncRig::restart() {
    // The controllers and the engine go before the harness restarts, as they use its services. The
    // transport is then pointed at the relay again, with the client and scheduler the app has now.
    InitialController::resetForTests();
    engine_.reset();
    harness_->restart();
    pointAtRelay();
}

bool SyncRig::runUntil(const std::function<bool()>& condition, int64_t maxMs) {
    return harness_->runUntil(condition, maxMs);
}

void SyncRig::frames(int n) {
    harness_->frames(n);
}

DbResult SyncRig::query(const Statement& statement) {
    DbResult out;
    bool ran = false;
    auto db = Singleton::getInstance().dbControl;
    if (db)
        db->run(statement, [&](const DbResult& r) {
            out = r;
            ran = true;
        });
    // Reached with ran still false when no database is open or the callback was never called. The
    // test is marked as failed and the caller gets an empty result.
    if (!ran) ADD_FAILURE() << "statement failed: " << statement.text;
    return out;
}

int64_t SyncRig::scalar(const Statement& statement) {
    DbResult r = query(statement);
    // No result, no row and no column all give -999. Statements should select a single column,
    // since the first entry of the row is the one read.
    if (!r || r->empty() || r->front().values().empty()) return -999;
    return r->front().getInt(r->front().values().begin()->first, -999);
}

int64_t SyncRig::rows(const std::string& table) {
    return scalar(Statement("SELECT COUNT(*) AS N FROM " + table));
}

int64_t SyncRig::sampleCaseCount() {
    int64_t count = 0;
    const std::filesystem::path cases =
        std::filesystem::path(TRIBOLAN_SERVER_CONTENT_DIR) / "cases";
    // Counts the files directly inside the folder; subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(cases))
        if (entry.is_regular_file() && entry.path().extension() == ".json") ++count;
    return count;
}

int SyncRig::universityPlayer(int account) {
    const nlohmann::json entry = accounts().at(account);
    // An empty optional means no answer yet, and a JSON null means the request failed. Both
    // callbacks therefore end the wait, and the check for "ID" then rejects the null.
    std::optional<nlohmann::json> reply;
    ServerEndpoints::loginValdoria(
        entry.at("REG_NUM").get<std::string>(), entry.at("PASSWORD").get<std::string>(),
        [&](const nlohmann::json* r) { reply = r ? *r : nlohmann::json(); },
        [&](const HttpFailure*) { reply = nlohmann::json(); });
    if (!runUntil([&] { return reply.has_value(); }) || !reply->contains("ID")) {
        ADD_FAILURE() << "the university login did not answer with an account";
        return -1;
    }
    const int id = reply->at("ID").get<int>();
    LocalQueries::insertPlayer2(id, reply->value("NAME", ""), reply->value("EMAIL", ""),
                                reply->value("SEX", "M"));
    DbResult row;
    LocalQueries::fetchPlayerInfo4(id, [&](const DbResult& r) { row = r; });
    if (!row || row->empty()) {
        ADD_FAILURE() << "no player row after the university login";
        return -1;
    }
    // Two ids are kept apart: playerId is the key of the local row, playerIdExt the server's
    // account number. The server's number is returned, which is what serverMatch and
    // serverNewMatch expect.
    Singleton& s = Singleton::getInstance();
    s.playerId = static_cast<int>(row->front().getInt("ID"));
    s.playerIdExt = id;
    // Drops the login from the record, so a test counts its own requests alone.
    relay_->clear();
    return id;
}

void SyncRig::socialPlayer(int socialType) {
    DbResult row;
    // Type 2, for example, gets the identifier "social-2". The external id in the session is left
    // as it was.
    LocalQueries::setPlayerInfo(socialType, "social-" + std::to_string(socialType), "Bia",
                                "bia@example.com", [&](const DbResult& r) { row = r; });
    if (!row || row->empty()) {
        ADD_FAILURE() << "no social player row";
        return;
    }
    Singleton::getInstance().playerId = static_cast<int>(row->front().getInt("ID"));
}

nlohmann::json SyncRig::serverGet(const std::string& endpoint, const httplib::Params& params) {
    // Talks to the server's port with a blocking client of its own, so no frames need to run. No
    // answer gives a JSON null and a failed test; a body that is not JSON gives a discarded value
    // without an exception.
    httplib::Client client("127.0.0.1", harness_->server()->port());
    auto result =
        client.Get((std::string(kServicePath) + endpoint).c_str(), params, httplib::Headers{});
    if (!result) {
        ADD_FAILURE() << "the server did not answer " << endpoint;
        return nullptr;
    }
    return nlohmann::json::parse(result->body, nullptr, false);
}

nlohmann::json SyncRig::serverMatch(int accountId) {
    return serverGet("GetMatch", {{"playerId", std::to_string(accountId)}, {"matchMobile", "-2"}});
}

int SyncRig::serverNewMatch(int accountId) {
    httplib::Client client("127.0.0.1", harness_->server()->port());
    httplib::Params form{{"playerId", std::to_string(accountId)},
                         {"matchId", "-1"},
                         {"questionsJson", "{questions:[]}"},
                         {"level", "1"},
                         {"isMan", "true"}};
    auto result = client.Post((std::string(kServicePath) + "UpdateQuestionsInfo").c_str(), form);
    // The status is checked before parsing, because the parse below throws on a body that is not
    // JSON. On failure -1 is returned, which the server would take as a request for another new
    // match.
    if (!result || result->status != 200) {
        ADD_FAILURE() << "the server did not open a match";
        return -1;
    }
    return nlohmann::json::parse(result->body).at("CURRENT_MATCH").get<int>();
}

} // namespace tribolan::testing
