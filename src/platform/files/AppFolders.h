#pragma once
// AppFolders: the two folders the game lives in. dataDir is the player's private
// storage (database, saved login, analytics): $XDG_DATA_HOME/tribolan, else
// ~/.local/share/tribolan, unless overridden (--data-dir). installDir is where the
// program's own files are found (assets/, patches/): the folder of the running
// program in a build tree, or <prefix>/share/tribolan beside an installed
// <prefix>/bin/tribolan, unless overridden (--assets-dir).

#include <filesystem>
#include <optional>
#include <string>

namespace tribolan {

struct AppFolders {
    std::filesystem::path dataDir;
    std::filesystem::path installDir;

    /// The folders for this run; an override, when given and non-empty, wins.
    static AppFolders discover(const std::optional<std::filesystem::path>& dataOverride = {},
                               const std::optional<std::filesystem::path>& installOverride = {});

    /// The per-user data folder from the given environment values (either may be
    /// null); an XDG_DATA_HOME that is not absolute is ignored, as the standard says.
    static std::filesystem::path userDataDir(const char* xdgDataHome, const char* home);
    /// The folder of the running program.
    static std::filesystem::path programDir();
    /// Where the program's own files are for a program in programDir: programDir itself
    /// when it holds assets/ (a build tree), else ../share/tribolan when that does (an
    /// installed program), else programDir.
    static std::filesystem::path installDirFor(const std::filesystem::path& programDir);

    /// Creates dataDir when missing; false (logged) when that fails.
    bool createDataDir() const;
    /// Makes sure a data folder can be used: created when missing, a folder, and one a
    /// file can be written in. False with the reason otherwise.
    static bool checkUsable(const std::filesystem::path& dir, std::string& reason);
};

} // namespace tribolan
