/*
 * Turns the arguments into a ServerOptions value, starting from the struct's defaults and two
 * folders looked up at run time. parse goes through the list once; the branch for an option
 * fetches its value through a shared lambda that also moves the index on, and the value is checked
 * before it is stored. The first argument that cannot be used throws, so a caller gets a full set
 * of options or none. When an option is repeated, the last value wins. The help text asks the same
 * folder functions as parse, so it shows the paths that would really apply.
 */
#include "ServerOptions.h"

#include <charconv>
#include <optional>

#ifndef TRIBOLAN_SERVER_CONTENT_DIR
// Used when the build defines no path; being relative, it depends on the working directory.
#define TRIBOLAN_SERVER_CONTENT_DIR "content"
#endif
#ifndef TRIBOLAN_SERVER_LAYOUTS_DIR
#define TRIBOLAN_SERVER_LAYOUTS_DIR "layouts"
#endif

namespace tribolan::server {
namespace {

int parseInteger(const std::string& option, const std::string& value, int min, int max,
                 const char* what) {
    int number = 0;
    // from_chars ignores the locale and accepts neither leading blanks nor a plus sign. A number
    // too large for int comes back as an error and not as a wrapped value.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check catches trailing text: for "80a" the number is 80, but end stops at the "a". A
    // value of 70000 for --port is read well and then fails the range, giving "--port: '70000' is
    // not a port number (0-65535)".
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        number < min || number > max) {
        throw ServerOptionsError(option + ": '" + value + "' is not " + what + " (" +
                                 std::to_string(min) + "-" + std::to_string(max) + ")");
    }
    return number;
}

std::string requireNonEmpty(const std::string& option, const std::string& value) {
    // An empty value can arrive as "--host=" or as an empty argument.
    if (value.empty()) throw ServerOptionsError(option + ": the value must not be empty");
    return value;
}

// The source tree's folder when it is there, else the installed one under <prefix>/share
// beside the installed program, else the source tree's (which then names what is missing).
std::filesystem::path builtOrInstalled(const std::filesystem::path& built,
                                       const std::filesystem::path& underShare) {
    namespace fs = std::filesystem;
    // With an error code these calls report a missing folder or link without throwing, so the
    // search can go on.
    std::error_code ec;
    if (fs::is_directory(built, ec)) return built;
    // On Linux this link names the running program's file. A successful call clears ec, so a
    // failure left by the lookup above does not count below.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // The first parent_path drops the program's name, the second its folder:
        // /usr/bin/tribolan-server leads to /usr/share/tribolan-server/content.
        const fs::path installed = program.parent_path().parent_path() / "share" / underShare;
        if (fs::is_directory(installed, ec)) return installed;
    }
    return built;
}

} // namespace

std::filesystem::path ServerOptions::defaultContentDir() {
    // An installed server keeps its sample content in <prefix>/share/tribolan-server.
    return builtOrInstalled(TRIBOLAN_SERVER_CONTENT_DIR, "tribolan-server/content");
}

std::filesystem::path ServerOptions::defaultLayoutsDir() {
    // The installed game keeps its layouts in <prefix>/share/tribolan/assets.
    return builtOrInstalled(TRIBOLAN_SERVER_LAYOUTS_DIR, "tribolan/assets/layouts");
}

ServerOptions ServerOptions::parse(const std::vector<std::string>& arguments) {
    ServerOptions options;
    // Set before the loop so that --content and --layouts can replace them.
    options.contentDir = defaultContentDir();
    options.layoutsDir = defaultLayoutsDir();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> inlineValue;
        // Only arguments that begin with "--" are split, and at the first "=", so a value may hold
        // further ones. "-h=x" stays whole and ends as an unknown option.
        if (std::size_t equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != option.npos) {
            inlineValue = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        // Call this at most once for an option, because without an inline value it steps i past
        // the argument it returns. That argument is taken as it stands, even with a leading dash,
        // which is what lets "--export-results -" work.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= arguments.size())
                throw ServerOptionsError(option + ": a value is missing");
            return arguments[++i];
        };
        // Parsing goes on after --help, so a bad argument later in the line still throws.
        if (option == "--help" || option == "-h") {
            if (inlineValue) throw ServerOptionsError(option + " takes no value");
            options.help = true;
        } else if (option == "--host") {
            options.host = requireNonEmpty(option, value());
        } else if (option == "--port") {
            options.port = parseInteger(option, value(), 0, 65535, "a port number");
        } else if (option == "--data-dir") {
            options.dataDir = requireNonEmpty(option, value());
        } else if (option == "--content") {
            options.contentDir = requireNonEmpty(option, value());
        } else if (option == "--generate") {
            options.generate = parseInteger(option, value(), 0, kMaxGenerate, "a number of cases");
        } else if (option == "--workers") {
            options.workers = parseInteger(option, value(), 1, kMaxWorkers, "a number of workers");
        } else if (option == "--google-client-secret") {
            options.googleClientSecret = requireNonEmpty(option, value());
        } else if (option == "--check-content") {
            // An empty path in this field means that no check was asked for, so an empty value has
            // to be refused and not stored. The same holds for exportResults.
            options.checkContent = requireNonEmpty(option, value());
        } else if (option == "--layouts") {
            options.layoutsDir = requireNonEmpty(option, value());
        } else if (option == "--export-results") {
            options.exportResults = requireNonEmpty(option, value());
        } else if (option == "--public-url") {
            std::string url = requireNonEmpty(option, value());
            // rfind with position 0 tests the prefix alone. The test is case-sensitive, and
            // nothing after the scheme is examined.
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
                throw ServerOptionsError(option + ": '" + url + "' is not an http(s) address");
            }
            // Drops all trailing slashes, so a base ending in "/tribolan//" is kept as "/tribolan"
            // and paths can be appended with one slash.
            while (!url.empty() && url.back() == '/')
                url.pop_back();
            options.publicUrl = url;
        } else {
            throw ServerOptionsError("unknown option '" + option + "'");
        }
    }
    // Options are judged one by one; how they combine is left to the caller.
    return options;
}

std::string ServerOptions::usage() {
    // The host, port, data folder, worker count and secret are written out by hand here and have
    // to be changed together with the struct's defaults; only the two folders are looked up.
    return "Usage: tribolan-server [options]\n"
           "The reference game server of Tribolan: the web service the game talks to,\n"
           "under http://HOST:PORT/tribolan.\n"
           "\n"
           "  --host HOST                  address to listen on (default 127.0.0.1)\n"
           "  --port PORT                  port; 0 lets the system choose (default 8080)\n"
           "  --data-dir DIR               folder of the server's database, created if missing\n"
           "                               (default ./tribolan-server-data)\n"
           "  --content DIR                content folder (default " +
           defaultContentDir().string() +
           ")\n"
           "  --generate N                 add N synthetic cases for load tests\n"
           "  --workers N                  requests served at the same time (default 64)\n"
           "  --google-client-secret TEXT  secret the stand-in Google token endpoint expects\n"
           "                               (default tribolan-local-secret)\n"
           "  --public-url URL             the server's public base address, ending in /tribolan,\n"
           "                               used for reference URLs (default: built from each\n"
           "                               request's Host header)\n"
           "  --check-content DIR          check the content folder DIR: one line per finding,\n"
           "                               exit 1 when any is an error\n"
           "  --layouts DIR                the game's layouts the check measures texts in\n"
           "                               (default " +
           defaultLayoutsDir().string() +
           ")\n"
           "  --export-results FILE        write the players' results as CSV (from the database\n"
           "                               in --data-dir) to FILE, or - for standard output\n"
           "  --help                       show this text\n"
           "\n"
           "Environment: TRIBOLAN_OPERATOR_TOKEN (at least 16 characters) turns on\n"
           "GET /tribolan/operator/results for requests with \"Authorization: Bearer TOKEN\".\n"
           "\n"
           "It prints \"listening on http://HOST:PORT/tribolan\" once it accepts requests\n"
           "and stops cleanly on SIGINT or SIGTERM.\n";
}

} // namespace tribolan::server
