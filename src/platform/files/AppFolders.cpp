/*
 * Works out the data and install folders from overrides, the environment, the user database and
 * the executable's location. discover() only computes paths; folders are created by
 * createDataDir() or checkUsable(). Where a call takes an error_code, a failure leads to a
 * fallback or a false result instead of an exception.
 */
#include "platform/files/AppFolders.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace tribolan {

namespace fs = std::filesystem;

namespace {
constexpr const char* kAppFolderName = "tribolan";
}

fs::path AppFolders::userDataDir(const char* xdgDataHome, const char* home) {
    // "/data" gives /data/tribolan; a relative "data" falls through to the home folder.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / kAppFolderName;
    // An empty HOME counts as unset, and the user database is asked instead.
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return fs::current_path() / (std::string(".") + kAppFolderName);
    return fs::path(homeDir) / ".local" / "share" / kAppFolderName;
}

fs::path AppFolders::programDir() {
    std::error_code ec;
    // The link names the real executable, so starting the program through a symlink still finds
    // its own folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe.parent_path();
    if (char* base = SDL_GetBasePath()) {
        fs::path dir(base);
        // SDL hands over ownership of the string; dir already holds a copy.
        SDL_free(base);
        return dir;
    }
    return fs::current_path(ec);
}

fs::path AppFolders::installDirFor(const fs::path& programDir) {
    std::error_code ec;
    if (fs::is_directory(programDir / "assets", ec)) return programDir;
    // For /usr/bin this is /usr/share/tribolan.
    const fs::path shared = programDir.parent_path() / "share" / kAppFolderName;
    if (fs::is_directory(shared / "assets", ec)) return shared;
    return programDir;
}

AppFolders AppFolders::discover(const std::optional<fs::path>& dataOverride,
                                const std::optional<fs::path>& installOverride) {
    AppFolders folders;
    folders.dataDir = dataOverride && !dataOverride->empty()
                          ? fs::absolute(*dataOverride)
                          : userDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    folders.installDir = installOverride && !installOverride->empty()
                             ? fs::absolute(*installOverride)
                             : installDirFor(programDir());
    return folders;
}

bool AppFolders::checkUsable(const fs::path& dir, std::string& reason) {
    std::error_code ec;
    // A missing path is no error here: it goes on to be created.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        reason = "it is not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        reason = "it cannot be created" + (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    // Permissions say little (a read-only mount, another user's folder): try a file.
    const fs::path probe = dir / (".tribolan-write-check-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, so the probe is closed
    // before its removal.
    bool written = static_cast<bool>(std::ofstream(probe) << "ok");
    fs::remove(probe, ec);
    if (!written) {
        reason = "nothing can be written in it";
        return false;
    }
    return true;
}

bool AppFolders::createDataDir() const {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // Success is read from ec because create_directories also returns false when the folder
    // already exists.
    if (ec || !fs::is_directory(dataDir)) {
        TraceLog::write("Files: cannot create the data folder " + dataDir.string() +
                        (ec ? " (" + ec.message() + ")" : std::string()));
        return false;
    }
    return true;
}

} // namespace tribolan
