#pragma once
// CommandLine: the options of the tribolan program, parsed and checked. A bad option
// or value gives an error text (the program prints it and exits with status 2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string dataDir;
    std::string assetsDir;
    std::string settingsFile;
    std::string serverUrl;
    bool fullscreen = false;
    bool headless = false;
    std::optional<uint64_t> seed;
    std::string showClass;
    std::optional<int64_t> afterMs;
    std::string screenshot;
    std::string script;
    bool checkLayouts = false;

    /// Parses argv; on failure returns nothing and sets error.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args,
                                            std::string& error);
    static std::string usage();
};

} // namespace tribolan
