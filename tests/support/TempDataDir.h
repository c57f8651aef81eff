#pragma once
// TempDataDir: a fresh folder under the system's temporary directory for one test,
// removed with everything in it when the test ends (see TestOutput). It holds a data folder (where the
// game keeps norvessa.db) and an install folder whose patches/ folder a test fills
// with the game's real patch files, its own patch files, or both.

#include <filesystem>
#include <string>

namespace tribolan::test {

class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// The private data folder (not created: the database controller makes it).
    std::filesystem::path dataDir() const { return root_ / "data"; }
    /// The install folder; patches are in installDir()/patches.
    std::filesystem::path installDir() const { return root_ / "install"; }
    std::filesystem::path patchDir() const { return installDir() / "patches"; }
    /// The database file the controller opens.
    std::filesystem::path databaseFile() const;

    /// Copies the game's patch files (patch1.sql ... patch10.sql) into patchDir().
    void installRealPatches() const;
    /// Writes a patch file (any name) into patchDir().
    void writePatch(const std::string& fileName, const std::string& sql) const;

    /// Where the game's own patch files are in the source tree.
    static std::filesystem::path sourcePatchDir();

private:
    std::filesystem::path root_;
};

} // namespace tribolan::test
