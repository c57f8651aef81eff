/*
 * Checks how the per-user data folder and the install folder are worked out, from plain values as
 * well as from the running process. Tests that write to disk build their trees under the system's
 * temporary folder, in a directory named with the process id so that parallel runs stay apart, and
 * remove it at the end.
 */
#include "platform/files/AppFolders.h"

#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tribolan;
namespace fs = std::filesystem;

namespace {

TEST(AppFoldersTest, UserDataFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Just an absolute XDG value is taken: unset, empty and relative ones fall back to
    // .local/share under the home folder. The program's own folder name is appended either way.
    const Case cases[] = {
        {"/data/xdg", "/home/ana", "/data/xdg/tribolan"},
        {nullptr, "/home/ana", "/home/ana/.local/share/tribolan"},
        {"", "/home/ana", "/home/ana/.local/share/tribolan"},
        {"relative/xdg", "/home/ana", "/home/ana/.local/share/tribolan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFolders::userDataDir(c.xdg, c.home), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
}

TEST(AppFoldersTest, InstallFolderIsTheRunningProgramsFolder) {
    AppFolders folders = AppFolders::discover();
    EXPECT_TRUE(fs::exists(folders.installDir / "test_platform")) << folders.installDir;
    EXPECT_TRUE(folders.dataDir.is_absolute());
}

TEST(AppFoldersTest, OverridesWinAndTheDataFolderCanBeCreated) {
    fs::path base = fs::temp_directory_path() / ("tribolan-folders-" + std::to_string(getpid()));
    // A tree left by an earlier process with the same id would let the folder checks below pass
    // without anything being created.
    fs::remove_all(base);
    AppFolders folders = AppFolders::discover(base / "data" / "deep", base / "install");
    EXPECT_EQ(folders.dataDir, base / "data" / "deep");
    EXPECT_EQ(folders.installDir, base / "install");
    EXPECT_TRUE(folders.createDataDir());
    EXPECT_TRUE(fs::is_directory(folders.dataDir));

    AppFolders empty = AppFolders::discover(fs::path(), fs::path());
    EXPECT_EQ(empty.installDir, AppFolders::installDirFor(AppFolders::programDir()))
        << "an empty override is none";
    fs::remove_all(base);
}

TEST(AppFoldersTest, InstalledProgramFindsItsFilesUnderShare) {
    fs::path base = fs::temp_directory_path() / ("tribolan-install-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "build" / "assets");
    fs::create_directories(base / "prefix" / "bin");
    fs::create_directories(base / "prefix" / "share" / "tribolan" / "assets");
    fs::create_directories(base / "bare" / "bin");
    struct Case {
        fs::path program;
        fs::path expected;
    };
    // The trees differ in where assets lies: beside the program, in ../share/tribolan, or nowhere.
    // The last case falls back to the program's own folder.
    const Case cases[] = {
        {base / "build", base / "build"},                                  // a build tree
        {base / "prefix" / "bin", base / "prefix" / "share" / "tribolan"}, // installed
        {base / "bare" / "bin", base / "bare" / "bin"},                    // nothing found
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFolders::installDirFor(c.program), c.expected) << c.program;
    fs::remove_all(base);
}

} // namespace
