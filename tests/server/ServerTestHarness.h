#pragma once
// ServerTestHarness: a ReferenceServer on 127.0.0.1 and a port of the system's choice, over a
// copy of the fixture content (tests may change it) and a fresh data folder, with a clock the
// test sets and the log lines kept. Requests go through a real HTTP client.

#include "ReferenceServer.h"
#include "support/TestOutput.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tribolan::server::testing {

namespace fs = std::filesystem;

/// The fixture content folder in the source tree.
inline fs::path fixtureContentDir() {
    if (const char* source = std::getenv("TRIBOLAN_SOURCE_DIR")) {
        return fs::path(source) / "tests/server/fixtures/content";
    }
    // TRIBOLAN_SERVER_CONTENT_DIR is <source>/server/content.
    return fs::path(TRIBOLAN_SERVER_CONTENT_DIR).parent_path().parent_path() /
           "tests/server/fixtures/content";
}

/// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() : path_(test::freshTestFolder("tribolan-server-test")) {}
    ~TempDir() { test::removeTestFolder(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class ServerTestHarness {
public:
    static constexpr const char* kService = "/tribolan/DataRequests/WebService.asmx/";

    ServerTestHarness() {
        fs::copy(fixtureContentDir(), contentDir(), fs::copy_options::recursive);
        fs::create_directories(dataDir());
    }
    ~ServerTestHarness() { stop(); }

    fs::path contentDir() const { return temp_.path() / "content"; }
    fs::path dataDir() const { return temp_.path() / "data"; }

    /// The clock the server reads (start-up seeding, match dates).
    void setNow(const ServerDate& now) {
        std::lock_guard lock(state_->mutex);
        state_->now = now;
    }

    /// The operator's token of the next start ("" leaves the operator's endpoint off).
    void setOperatorToken(std::string token) { operatorToken_ = std::move(token); }

    /// Starts (or restarts, keeping the data folder) the server. generate: synthetic cases.
    void start(int generate = 0) {
        stop();
        ReferenceServerConfig config;
        config.host = "127.0.0.1";
        config.port = 0;
        config.dataDir = dataDir();
        config.contentDir = contentDir();
        config.generate = generate;
        config.passwordStrength = PasswordHasher::Strength::fastest(); // real: ::standard()
        config.googleClientSecret = "segredo-de-teste";
        config.operatorToken = operatorToken_;
        auto state = state_;
        config.clock = [state] {
            std::lock_guard lock(state->mutex);
            return state->now;
        };
        config.log = [state](const std::string& line) {
            std::lock_guard lock(state->mutex);
            state->lines.push_back(line);
        };
        server_ = std::make_unique<ReferenceServer>(config);
        server_->start();
    }

    void stop() {
        if (server_) server_->stop();
        server_.reset();
    }

    int port() const { return server_->port(); }

    std::unique_ptr<httplib::Client> client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port());
        client->set_connection_timeout(5);
        client->set_read_timeout(10);
        return client;
    }

    /// GET of a web-service endpoint; the reply must be JSON.
    nlohmann::json get(const std::string& endpoint, const httplib::Params& params = {},
                       int expectedStatus = 200) const {
        auto reply = client()->Get(kService + endpoint, params, httplib::Headers{});
        return checked(reply, expectedStatus);
    }

    /// POST of form fields to a web-service endpoint; the reply must be JSON.
    nlohmann::json post(const std::string& endpoint, const httplib::Params& fields,
                        int expectedStatus = 200) const {
        auto reply = client()->Post(kService + endpoint, fields);
        return checked(reply, expectedStatus);
    }

    std::vector<std::string> logLines() const {
        std::lock_guard lock(state_->mutex);
        return state_->lines;
    }

    /// Logs in through ValdoriaAuth and returns the player's server id.
    long long login(const std::string& regNum, const std::string& password) const {
        auto reply = get("ValdoriaAuth", {{"reg_num", regNum}, {"password", password}, {"t", "1"}});
        EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
        return reply.value("ID", -1LL);
    }

    static nlohmann::json checked(const httplib::Result& reply, int expectedStatus) {
        if (!reply) {
            ADD_FAILURE() << "no HTTP reply: " << httplib::to_string(reply.error());
            return nullptr;
        }
        EXPECT_EQ(reply->status, expectedStatus) << reply->body;
        auto parsed = nlohmann::json::parse(reply->body, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << reply->body;
        return parsed;
    }

private:
    struct State {
        std::mutex mutex;
        ServerDate now{2020, 1, 1, 10, 0, 0};
        std::vector<std::string> lines;
    };

    TempDir temp_;
    std::string operatorToken_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<ReferenceServer> server_;
};

} // namespace tribolan::server::testing
