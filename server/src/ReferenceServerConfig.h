#pragma once
// ReferenceServerConfig: everything a ReferenceServer needs. The program fills it from its
// command line (ServerOptions); tests fill it directly, with port 0, a temporary data folder,
// the fastest password hashes and, where dates matter, their own clock.

#include "PasswordHasher.h"
#include "ServerClock.h"
#include "ServerLog.h"
#include "ServerOptions.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tribolan::server {

struct ReferenceServerConfig {
    std::string host = "127.0.0.1";
    int port = 0; // 0: the system chooses
    std::filesystem::path dataDir;
    std::filesystem::path contentDir = ServerOptions::defaultContentDir();
    int generate = 0;
    std::string googleClientSecret = "tribolan-local-secret";
    std::string publicUrl;
    std::string operatorToken; // empty: the operator's endpoint is off (OperatorToken)
    PasswordHasher::Strength passwordStrength = PasswordHasher::Strength::standard();
    long long newGameBonus = 50; // points a new game starts with (MatchStore::kDefaultNewGameBonus)
    ServerClock clock;           // empty: ServerDate::now
    ServerLog log;               // empty: standard error
    std::size_t workers = 64;    // requests served at the same time
    bool tcpNoDelay = true;      // false only to measure Nagle's delay (benchmarks)
    bool logRequests = true;     // one line per request: method, path, status
    // Told of each request as it arrives, before it is answered (tests count requests
    // with it: the log line comes only after the reply has gone).
    std::function<void(const std::string& method, const std::string& path)> requestObserver;

    static ReferenceServerConfig fromOptions(const ServerOptions& options);
};

} // namespace tribolan::server
