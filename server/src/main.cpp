// tribolan-server: the reference game server of Tribolan (see ReferenceServer and
// ServerOptions). Exit codes: 0 after a clean stop or --help, 1 when the server cannot start
// (unreadable content, address in use), 2 for an unusable command line. With
// --check-content it checks a content folder instead (ContentCheck): 0 when no finding is
// an error, 1 otherwise; with --export-results it writes the players' results (ResultsExport):
// 0 when written, 1 otherwise.

#include "ContentCheck.h"
#include "OperatorToken.h"
#include "ReferenceServer.h"
#include "ResultsExport.h"
#include "ServerOptions.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <pthread.h>

using namespace tribolan::server;

int main(int argc, char** argv) {
    ServerOptions options;
    try {
        options = ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ServerOptionsError& error) {
        std::fprintf(stderr, "tribolan-server: %s\nTry 'tribolan-server --help'.\n", error.what());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerOptions::usage().c_str(), stdout);
        return 0;
    }
    if (!options.checkContent.empty()) {
        ContentCheck::Result result = ContentCheck(options.checkContent, options.layoutsDir).run();
        std::fputs(result.report().c_str(), stdout);
        return result.hasErrors() ? 1 : 0;
    }
    if (!options.exportResults.empty()) {
        try {
            std::size_t rows = ResultsExport::toFile(options.dataDir, options.exportResults);
            std::fprintf(stderr, "tribolan-server: %zu rows of results written to %s\n", rows,
                         options.exportResults.c_str());
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tribolan-server: %s\n", error.what());
            return 1;
        }
    }

    // SIGINT and SIGTERM are blocked in every thread and taken by sigwait below, so stopping
    // runs as ordinary code rather than inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ReferenceServerConfig config = ReferenceServerConfig::fromOptions(options);
    config.operatorToken = OperatorToken::fromEnvironment().value_or("");
    ReferenceServer server(std::move(config));
    try {
        server.start();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tribolan-server: %s\n", error.what());
        return 1;
    }
    std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::printf("listening on http://%s:%d/tribolan\n", host.c_str(), server.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "tribolan-server: %s received, stopping\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM");
    server.stop();
    return 0;
}
