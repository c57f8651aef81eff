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
#include "PublicAddress.h"
#include "QuestionEndpoints.h"
#include "QuestionStore.h"
#include "Routes.h"
#include "ServerDatabase.h"
#include "SocialProfiles.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tribolan::server {
namespace {

// Request paths are written with control characters replaced, so a request cannot forge lines.
std::string printablePath(const std::string& path) {
    std::string out;
    for (char c : path.substr(0, 300)) {
        auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    return out;
}

ServerLog standardErrorLog() {
    auto mutex = std::make_shared<std::mutex>();
    return [mutex](const std::string& line) {
        std::lock_guard lock(*mutex);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
}

} // namespace

struct ReferenceServer::Parts {
    std::unique_ptr<ServerDatabase> database;
    std::unique_ptr<QuestionStore> questions;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<MatchStore> matches;
    SocialProfiles profiles;
    std::unique_ptr<PublicAddress> address;
    std::unique_ptr<AuthEndpoints> auth;
    std::unique_ptr<QuestionEndpoints> questionEndpoints;
    std::unique_ptr<MatchEndpoints> matchEndpoints;
    std::unique_ptr<DocsEndpoint> docs;
    std::unique_ptr<FakeFacebook> facebook;
    std::unique_ptr<FakeGoogle> google;
    httplib::Server http;
    std::unique_ptr<Routes> routes;
    std::thread thread;
    int port = 0;
};

ReferenceServer::ReferenceServer(ReferenceServerConfig config) : config_(std::move(config)) {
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
    parts->accounts = std::make_unique<AccountStore>(*parts->database,
                                                     PasswordHasher(config_.passwordIterations));
    parts->matches =
        std::make_unique<MatchStore>(*parts->database, *parts->questions, config_.newGameBonus);
    ContentSeeder seeder(*parts->database, *parts->questions, *parts->accounts);
    config_.log(seeder.seed(content, config_.clock()));

    httplib::Server& http = parts->http;
    if (config_.port == 0) {
        parts->port = http.bind_to_any_port(config_.host);
    } else {
        parts->port = http.bind_to_port(config_.host, config_.port) ? config_.port : -1;
    }
    if (parts->port <= 0) {
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port));
    }

    parts->address = std::make_unique<PublicAddress>(config_.publicUrl, config_.host, parts->port);
    parts->routes = std::make_unique<Routes>(http, config_.log);
    parts->auth = std::make_unique<AuthEndpoints>(*parts->accounts, parts->profiles);
    parts->questionEndpoints = std::make_unique<QuestionEndpoints>(
        *parts->questions, *parts->matches, *parts->accounts, *parts->address);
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

    // Whatever no route answered (unknown endpoints, wrong methods) gets a JSON error too.
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message = response.status == 404 ? "no such endpoint" : "request refused";
            HttpReply::error(response, response.status, message);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([log = config_.log](const httplib::Request& request,
                                                   httplib::Response& response,
                                                   const std::exception_ptr& exception) {
        try {
            if (exception) std::rethrow_exception(exception);
        } catch (const std::exception& caught) {
            log("error: " + printablePath(request.path) + ": " + caught.what());
        } catch (...) {
            log("error: " + printablePath(request.path));
        }
        HttpReply::error(response, 500, "internal error");
    });
    if (config_.requestObserver) {
        http.set_pre_routing_handler([observe = config_.requestObserver](
                                         const httplib::Request& request, httplib::Response&) {
            observe(request.method, printablePath(request.path));
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    if (config_.logRequests) {
        http.set_logger([log = config_.log](const httplib::Request& request,
                                            const httplib::Response& response) {
            log(request.method + " " + printablePath(request.path) + " " +
                std::to_string(response.status));
        });
    }
    http.set_payload_max_length(Routes::kMaxBody);
    http.set_read_timeout(30);
    http.set_write_timeout(30);

    parts->thread = std::thread([&http] { http.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so wait for it here.
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    parts_ = std::move(parts);
}

void ReferenceServer::stop() {
    if (!parts_) return;
    parts_->http.stop();
    if (parts_->thread.joinable()) parts_->thread.join();
    parts_.reset();
}

int ReferenceServer::port() const {
    return parts_ ? parts_->port : 0;
}

std::string ReferenceServer::baseUrl() const {
    return parts_ ? parts_->address->listeningBase() : std::string();
}

} // namespace tribolan::server
