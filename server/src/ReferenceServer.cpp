/*
 * Builds the server's parts in the order they depend on each other and owns them until stop. start
 * loads the content, opens and seeds the database, binds the port, then constructs the endpoints
 * on the shared stores and registers their routes before serving begins. The parts sit in one
 * Parts object that becomes a member only when all of this has worked. A null parts_ therefore
 * means not running, and port and baseUrl then return 0 and an empty string.
 */
#include "ReferenceServer.h"

#include "AccountStore.h"
#include "AuthEndpoints.h"
#include "CaseGenerator.h"
#include "ContentLoader.h"
#include "ContentSeeder.h"
#include "DocsEndpoint.h"
#include "FakeFacebook.h"
#include "FakeGoogle.h"
#include "HttpReply.h"
#include "MatchEndpoints.h"
#include "MatchStore.h"
#include "OperatorEndpoint.h"
#include "PublicAddress.h"
#include "QuestionCatalog.h"
#include "QuestionEndpoints.h"
#include "QuestionStore.h"
#include "ResultsExport.h"
#include "Routes.h"
#include "ServerDatabase.h"
#include "ServerHttp.h"
#include "SocialProfiles.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace tribolan::server {
namespace {

// The mutex keeps lines from different threads from mixing. It is held through a shared_ptr so
// that copies of the log, such as the one httpSettings makes, lock the same mutex.
ServerLog standardErrorLog() {
    auto mutex = std::make_shared<std::mutex>();
    return [mutex](const std::string& line) {
        std::lock_guard lock(*mutex);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
}

ServerHttpSettings httpSettings(const ReferenceServerConfig& config) {
    ServerHttpSettings settings;
    settings.host = config.host;
    settings.port = config.port;
    settings.workers = config.workers;
    settings.tcpNoDelay = config.tcpNoDelay;
    settings.maxBody = Routes::kMaxBody;
    settings.log = config.log;
    settings.logRequests = config.logRequests;
    settings.requestObserver = config.requestObserver;
    return settings;
}

} // namespace

// Members are destroyed in reverse order of declaration: routes and http go first, then the
// endpoints, then the stores and last the database. Endpoints and stores are built from members
// declared above them, so a new member belongs below whatever it uses.
struct ReferenceServer::Parts {
    std::unique_ptr<ServerDatabase> database;
    std::unique_ptr<QuestionStore> questions;
    std::unique_ptr<QuestionCatalog> catalog;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<MatchStore> matches;
    SocialProfiles profiles;
    std::unique_ptr<PublicAddress> address;
    std::unique_ptr<AuthEndpoints> auth;
    std::unique_ptr<QuestionEndpoints> questionEndpoints;
    std::unique_ptr<MatchEndpoints> matchEndpoints;
    std::unique_ptr<DocsEndpoint> docs;
    std::unique_ptr<ResultsExport> results;
    std::unique_ptr<OperatorEndpoint> operatorEndpoint; // only with the operator's token
    std::unique_ptr<FakeFacebook> facebook;
    std::unique_ptr<FakeGoogle> google;
    std::unique_ptr<ServerHttp> http;
    std::unique_ptr<Routes> routes;
    int port = 0;
};

ReferenceServer::ReferenceServer(ReferenceServerConfig config) : config_(std::move(config)) {
    // Clock and log are filled in here so that start can call both without testing them.
    if (!config_.clock) config_.clock = [] { return ServerDate::now(); };
    if (!config_.log) config_.log = standardErrorLog();
}

ReferenceServer::~ReferenceServer() {
    stop();
}

void ReferenceServer::start() {
    if (parts_) throw std::logic_error("the server is already started");
    auto parts = std::make_unique<Parts>();

    if (config_.dataDir.empty()) throw std::runtime_error("no data folder given");
    std::error_code error;
    // A folder that already exists is no error, so a restart on the same data goes through.
    std::filesystem::create_directories(config_.dataDir, error);
    if (error) {
        throw std::runtime_error("cannot create data folder " + config_.dataDir.string() + ": " +
                                 error.message());
    }
    ContentLoader loader(config_.contentDir);
    ContentSet content = loader.load();
    CaseGenerator::addTo(content, config_.generate);
    for (const std::string& warning : content.warnings)
        config_.log("content warning: " + warning);

    parts->database = std::make_unique<ServerDatabase>(config_.dataDir / "tribolan-server.db");
    parts->questions = std::make_unique<QuestionStore>(*parts->database);
    parts->accounts =
        std::make_unique<AccountStore>(*parts->database, PasswordHasher(config_.passwordStrength));
    parts->matches =
        std::make_unique<MatchStore>(*parts->database, *parts->questions, config_.newGameBonus);
    ContentSeeder seeder(*parts->database, *parts->questions, *parts->accounts);
    config_.log(seeder.seed(content, config_.clock()));

    parts->http = std::make_unique<ServerHttp>(httpSettings(config_));
    // Binding comes before PublicAddress because with port 0 the real number is known only now.
    parts->port = parts->http->bind();

    parts->address = std::make_unique<PublicAddress>(config_.publicUrl, config_.host, parts->port);
    parts->routes = std::make_unique<Routes>(parts->http->server(), config_.log);
    parts->auth = std::make_unique<AuthEndpoints>(*parts->accounts, parts->profiles);
    // The catalog is given the roots as they are at this moment, so it has to follow the seeding;
    // roots read earlier would miss what this start changed.
    parts->catalog = std::make_unique<QuestionCatalog>(parts->questions->allRoots());
    parts->questionEndpoints = std::make_unique<QuestionEndpoints>(
        *parts->questions, *parts->catalog, *parts->matches, *parts->accounts, *parts->address);
    parts->matchEndpoints = std::make_unique<MatchEndpoints>(*parts->matches, *parts->accounts,
                                                             *parts->questions, config_.clock);
    parts->docs = std::make_unique<DocsEndpoint>(loader.docsDir());
    parts->facebook = std::make_unique<FakeFacebook>(parts->profiles);
    parts->google = std::make_unique<FakeGoogle>(parts->profiles, config_.googleClientSecret);
    parts->auth->registerRoutes(*parts->routes);
    parts->questionEndpoints->registerRoutes(*parts->routes);
    parts->matchEndpoints->registerRoutes(*parts->routes);
    parts->docs->registerRoutes(*parts->routes);
    parts->facebook->registerRoutes(*parts->routes);
    parts->google->registerRoutes(*parts->routes);
    // Without a token the endpoint is not even built and its route is not registered.
    if (!config_.operatorToken.empty()) {
        parts->results = std::make_unique<ResultsExport>(*parts->database);
        parts->operatorEndpoint = std::make_unique<OperatorEndpoint>(
            *parts->results, OperatorToken(config_.operatorToken));
        parts->operatorEndpoint->registerRoutes(*parts->routes);
        config_.log(std::string("operator endpoint on: ") + OperatorEndpoint::kResultsPath);
    }

    // The routes are all registered by now, so no request meets a half-filled table. If anything
    // up to here throws, the local parts are destroyed, parts_ stays null and start may be called
    // again.
    parts->http->run();
    parts_ = std::move(parts);
}

void ReferenceServer::stop() {
    if (!parts_) return;
    // Serving has to end before the parts go, since the handlers use the endpoints and stores.
    // Afterwards start can build a new set.
    parts_->http->stop();
    parts_.reset();
}

int ReferenceServer::port() const {
    return parts_ ? parts_->port : 0;
}

std::string ReferenceServer::baseUrl() const {
    return parts_ ? parts_->address->listeningBase() : std::string();
}

} // namespace tribolan::server
