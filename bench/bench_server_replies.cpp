// The reference server under requests, over real loopback connections:
//
//  - QuestionSet: the whole question set (the content and 3,000 generated cases) as a first
//    start asks for it, by 16 clients at once on kept-alive connections, plain and gzipped.
//    requests_per_s is the rate; reply_bytes what one reply weighs on the wire.
//  - QuestionSetForAPlayer: the same set for a player with answered cases, whose reply is
//    built for them (the answered roots are marked) rather than kept.
//  - RankingOneConnection: the ranking request one after another on one kept-alive
//    connection, with Nagle's delay left on (as before: the reply's second write waits for
//    the client's delayed acknowledgement, about 40 ms) and off (as the server runs now).

#include "ReferenceServer.h"
#include "ServerDate.h"
#include "ServerOptions.h"
#include "UrlEncoding.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace tribolan::server {
namespace {
namespace fs = std::filesystem;

constexpr int kGenerated = 3000;
constexpr const char* kService = "/tribolan/DataRequests/WebService.asmx/";

// A server on a fresh data folder, removed when it goes.
class BenchServer {
public:
    explicit BenchServer(bool tcpNoDelay) {
        std::random_device device;
        dir_ = fs::temp_directory_path() / ("tribolan-bench-server-" + std::to_string(device()));
        ReferenceServerConfig config;
        config.dataDir = dir_;
        config.generate = kGenerated;
        config.passwordStrength = PasswordHasher::Strength::fastest();
        config.logRequests = false;
        config.log = [](const std::string&) {};
        config.tcpNoDelay = tcpNoDelay;
        server_ = std::make_unique<ReferenceServer>(config);
        server_->start();
    }
    ~BenchServer() {
        server_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    int port() const { return server_->port(); }

private:
    fs::path dir_;
    std::unique_ptr<ReferenceServer> server_;
};

BenchServer& sharedServer() {
    static BenchServer server(true);
    return server;
}

std::string firstStartPath() {
    return std::string(kService) + "UpdateQuestionsSocial?roots=%5B%5D&date=" +
           UrlEncoding::encodeComponent(ServerDate().toRequestForm()) + "&t=1";
}

// Logs the content's first account in, starts a match and uploads three answered cases; the
// path of the player's question request.
std::string playerPath(int port) {
    std::ifstream in(ServerOptions::defaultContentDir() / "accounts.json");
    const nlohmann::json account = nlohmann::json::parse(in).at(0);
    httplib::Client client("127.0.0.1", port);
    auto login = client.Get(
        std::string(kService) +
        "ValdoriaAuth?reg_num=" + UrlEncoding::encodeComponent(account.value("REG_NUM", "")) +
        "&password=" + UrlEncoding::encodeComponent(account.value("PASSWORD", "")) + "&t=1");
    const std::string id =
        login ? std::to_string(nlohmann::json::parse(login->body).value("ID", 0LL)) : "0";
    auto upload = [&](const std::string& match, const std::string& questions) {
        auto reply = client.Post(std::string(kService) + "UpdateQuestionsInfo",
                                 httplib::Params{{"playerId", id},
                                                 {"matchId", match},
                                                 {"questionsJson", questions},
                                                 {"level", "1"},
                                                 {"isMan", "true"}});
        return reply ? nlohmann::json::parse(reply->body).value("CURRENT_MATCH", -1LL) : -1LL;
    };
    const long long match = upload("-1", "{questions:[]}");
    upload(std::to_string(match), "{questions:[{idRoot:1,correct:true,like:0,level:1,steps:[]},"
                                  "{idRoot:2,correct:false,like:0,level:1,steps:[]},"
                                  "{idRoot:3,correct:true,like:1,level:1,steps:[]}]}");
    return std::string(kService) + "FetchQuestionRoot?player_id=" + id +
           "&date=" + UrlEncoding::encodeComponent(ServerDate().toRequestForm()) + "&t=1";
}

void getRepeatedly(benchmark::State& state, const std::string& path, bool gzip) {
    httplib::Client client("127.0.0.1", sharedServer().port());
    client.set_keep_alive(true);
    client.set_decompress(false);
    httplib::Headers headers;
    if (gzip) headers.emplace("Accept-Encoding", "gzip");
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = client.Get(path, headers);
        if (!reply || reply->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        bytes = reply->body.size();
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["reply_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgThreads);
}

void QuestionSet(benchmark::State& state) {
    getRepeatedly(state, firstStartPath(), state.range(0) != 0);
}
BENCHMARK(QuestionSet)->ArgName("gzip")->Arg(0)->Arg(1)->Threads(16)->UseRealTime();

void QuestionSetForAPlayer(benchmark::State& state) {
    static const std::string path = playerPath(sharedServer().port());
    getRepeatedly(state, path, true);
}
BENCHMARK(QuestionSetForAPlayer)->Threads(16)->UseRealTime();

void RankingOneConnection(benchmark::State& state) {
    BenchServer server(state.range(0) != 0);
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    const std::string path = std::string(kService) + "RankingPosition2?id=&rankBy=&value=&t=1";
    for (auto _ : state) {
        auto reply = client.Get(path);
        if (!reply) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RankingOneConnection)->ArgName("nodelay")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
} // namespace tribolan::server

BENCHMARK_MAIN();
