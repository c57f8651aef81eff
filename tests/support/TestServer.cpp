/*
 * Starts a reference server inside the test process and ties its life to a test. ServerProgramTest
 * keeps the server's data under root_, so startServer() needs the folder that SetUp made, and the
 * address it returns is what a test hands to the program.
 */
#include "support/TestServer.h"

namespace tribolan::testing {

std::unique_ptr<server::ReferenceServer> startTestServer(const std::filesystem::path& dataDir,
                                                         int generatedCases,
                                                         const std::filesystem::path& contentDir) {
    server::ReferenceServerConfig config;
    // An empty path leaves the configuration's own content folder in place.
    if (!contentDir.empty()) config.contentDir = contentDir;
    // Port 0 lets the system pick a free port, so the address is read from the server after it has
    // started.
    config.port = 0;
    config.dataDir = dataDir;
    config.generate = generatedCases;
    config.passwordStrength = server::PasswordHasher::Strength::fastest();
    config.logRequests = false;
    config.log = [](const std::string&) {};
    auto server = std::make_unique<server::ReferenceServer>(config);
    server->start();
    return server;
}

} // namespace tribolan::testing

namespace tribolan::testing {

void ServerProgramTest::TearDown() {
    // The server stops before the base class deletes root_, which holds its data. server_ is null
    // when the test was skipped or started none.
    if (server_) server_->stop();
    ProgramTest::TearDown();
}

std::string ServerProgramTest::startServer(int generatedCases,
                                           const std::filesystem::path& contentDir) {
    server_ = startTestServer(root_ / "server", generatedCases, contentDir);
    return server_->baseUrl();
}

} // namespace tribolan::testing
