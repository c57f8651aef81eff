/*
 * Turns the argument list into a CommandLine in one pass from left to right, stopping at the first
 * bad option or value. Options that need a value fetch it through a local helper, which also moves
 * the loop past it. Numbers and the server address are then checked on the spot, while folder and
 * file names are taken as given. When an option is repeated, the last value wins.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <limits>

namespace tribolan {
namespace {

// Accepts the text only when all of it is one number that fits T. "12x" fails because parsing
// stops before the end, and an overflow fails through ec. from_chars takes no leading blank or
// "+", and no "-" for an unsigned type.
template <class T> bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// This text is separate from parse(), so a new option has to be added in both places.
std::string CommandLine::usage() {
    return "Usage: tribolan [options]\n"
           "\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --data-dir DIR      keep the player's data (database, saved login) in DIR\n"
           "  --assets-dir DIR    read layouts, sounds and patches from DIR\n"
           "  --settings FILE     read settings from this JSON file\n"
           "  --server URL        the game server's base URL (ends in /tribolan)\n"
           "  --fullscreen        start in fullscreen (F11 toggles it)\n"
           "  --headless          run without a window\n"
           "  --seed N            seed the random source (repeatable runs)\n"
           "  --show CLASS        put one layout symbol alone on the stage\n"
           "  --after-ms MS       run that long, then exit 0\n"
           "  --screenshot FILE   write the stage as a 1280 x 720 PNG when the run ends\n"
           "  --script FILE       run an automation script headless on the virtual clock\n"
           "  --check-layouts     check that every instance the code reaches exists\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of option a. On failure it has already set error,
        // so callers just return nothing.
        auto value = [&](std::string& out) {
            // A following "--" means the value was forgotten: "--data-dir --headless" is an error,
            // not a folder named "--headless". A single dash passes, which lets "-5" reach the
            // number check of --after-ms and get its more exact message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            if (args[i + 1].empty()) {
                error = "option " + a + " needs a value, not an empty text";
                return false;
            }
            // Advancing i here keeps the loop from reading the value as an option of its own.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help and --version, so a bad option later in the line is
            // still reported.
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--check-layouts") {
            cl.checkLayouts = true;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--assets-dir") {
            if (!value(cl.assetsDir)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(cl.settingsFile)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(cl.serverUrl)) return std::nullopt;
            // The comparison is case-sensitive, so the scheme has to be in lower case.
            if (cl.serverUrl.rfind("http://", 0) != 0 && cl.serverUrl.rfind("https://", 0) != 0) {
                error =
                    "--server needs an http:// or https:// address, got \"" + cl.serverUrl + "\"";
                return std::nullopt;
            }
            // Trailing slashes are dropped so that a base ending in "/tribolan//" is stored ending
            // in "/tribolan".
            while (!cl.serverUrl.empty() && cl.serverUrl.back() == '/')
                cl.serverUrl.pop_back();
        } else if (a == "--show") {
            if (!value(cl.showClass)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, n)) {
                error = "--seed needs a whole number from 0 to " +
                        std::to_string(std::numeric_limits<uint64_t>::max()) + ", got \"" + v +
                        "\"";
                return std::nullopt;
            }
            // Set only when the option was given, so a seed of 0 stays distinct from no seed at
            // all.
            cl.seed = n;
        } else if (a == "--after-ms") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            // The type is signed, so "-5" parses as a number and needs its own range test. 0 is
            // accepted and differs from leaving the option out.
            if (!parseNumber(v, n) || n < 0) {
                error =
                    "--after-ms needs a whole number of milliseconds, 0 or more, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.afterMs = n;
        } else {
            // Bare words end up here too, as the program takes no positional arguments.
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // On success error is left untouched, so callers must judge by the returned optional.
    return cl;
}

} // namespace tribolan
