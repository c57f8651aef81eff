#pragma once
// ServerOptions: the command line of tribolan-server.
//
//   --host HOST                  address to listen on (default 127.0.0.1)
//   --port PORT                  port, 0 lets the system choose (default 8080)
//   --data-dir DIR               folder of the server's SQLite file (created if missing)
//   --content DIR                content folder (default: the sources' server/content)
//   --generate N                 add N synthetic cases for load tests
//   --workers N                  requests served at the same time (default 64)
//   --google-client-secret TEXT  client secret the fake Google token endpoint expects
//   --public-url URL             the public base address ending in /tribolan (behind a proxy),
//                                used for reference URLs (default: built from each request's
//                                Host header)
//   --check-content DIR          check a content folder, print the findings and stop
//   --layouts DIR                the game's layouts the check measures texts against
//                                (default: the sources' assets/layouts, or the installed
//                                game's)
//   --export-results FILE        write the players' results as CSV from the database in
//                                --data-dir to FILE ("-": standard output) and stop
//   --help                       print the usage and stop
//
// The operator's token (the operator endpoint) is not an option: it comes from the
// environment (OperatorToken), where other users of the machine cannot read it.
//
// Each option takes its value as the next argument or after "=" (--port=0).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tribolan::server {

/// A command line that cannot be used; the message names the option and says why.
class ServerOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::filesystem::path dataDir = "tribolan-server-data";
    std::filesystem::path contentDir;
    int generate = 0;
    int workers = 64;
    std::string googleClientSecret = "tribolan-local-secret";
    std::string publicUrl;
    std::filesystem::path checkContent; // empty: serve
    std::filesystem::path layoutsDir;
    std::filesystem::path exportResults; // empty: serve
    bool help = false;

    /// The largest --generate accepted.
    static constexpr int kMaxGenerate = 1'000'000;
    /// The largest --workers accepted.
    static constexpr int kMaxWorkers = 1024;

    /// Parses the arguments after the program name. Throws ServerOptionsError.
    static ServerOptions parse(const std::vector<std::string>& arguments);

    /// The usage text printed by --help.
    static std::string usage();

    /// The content folder used when --content is not given: the source tree's, or the
    /// installed copy under <prefix>/share/tribolan-server.
    static std::filesystem::path defaultContentDir();
    /// The game's layouts used when --layouts is not given: the source tree's, or the
    /// installed game's under <prefix>/share/tribolan/assets.
    static std::filesystem::path defaultLayoutsDir();
};

} // namespace tribolan::server
