/*
 * Tests a store that maps relative paths onto a root folder, using real files in the system's
 * temporary directory. The root is a subfolder of a directory made for each test, so anything
 * written one level too high lands where the test can look for it and where TearDown deletes it.
 * Refusals and missing files come back as false, an empty optional or an empty list rather than as
 * exceptions.
 */
#include "platform/files/FileStore.h"

#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace tribolan;
namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs out of each other's files.
        base = fs::temp_directory_path() /
               ("tribolan-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(base);
        fs::create_directories(base / "root");
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
        fs::remove_all(base);
    }

    fs::path base; // the store's root is base/root, so an escape would land in base
    FileStore makeStore() { return FileStore(base / "root"); }
};

TEST_F(FileStoreTest, RefusesPathsThatLeaveTheRoot) {
    FileStore files = makeStore();
    // "a/../../x" goes one level down and two up, ending beside the root. An absolute path matters
    // as well, since joining it with operator/ would discard the root altogether.
    const char* refused[] = {"../x", "/etc/passwd", "a/../../x", "..", "save/../../x", ""};
    for (const char* path : refused) {
        TraceLog::startCapture();
        EXPECT_FALSE(files.writeText(path, "escaped")) << path;
        EXPECT_FALSE(files.readText(path).has_value()) << path;
        EXPECT_FALSE(files.remove(path)) << path;
        EXPECT_FALSE(files.resolve(path).has_value()) << path;
        EXPECT_TRUE(TraceLog::capturedContains("Files: ")) << path;
    }
    // This is where "../x" would have ended up, counted from base/root.
    EXPECT_FALSE(fs::exists(base / "x"));
    EXPECT_TRUE(files.list("..").empty());
    EXPECT_FALSE(files.exists("/etc/passwd"));
}

TEST_F(FileStoreTest, AcceptsPathsThatStayInside) {
    FileStore files = makeStore();
    // Going up is allowed as long as the path stays under the root: this one reduces to "b.txt",
    // the name it is read by below.
    EXPECT_TRUE(files.writeText("a/../b.txt", "b"));
    EXPECT_TRUE(files.writeText("./c.txt", "c"));
    EXPECT_EQ(files.readText("b.txt"), "b");
    EXPECT_EQ(files.resolve("save/./id_.txt"), base / "root" / "save" / "id_.txt");
    EXPECT_TRUE(files.exists("c.txt"));
}

TEST_F(FileStoreTest, WritesCreatingFoldersAndReadsTheExactText) {
    FileStore files = makeStore();
    using namespace std::string_literals;
    // The s suffix keeps the full length, so the zero byte and the "x" after it belong to the
    // text; a plain literal would be cut off at the zero.
    const std::string text = "Estagiário 42\0x"s; // bytes kept as they are, no line end added
    ASSERT_TRUE(files.writeText("save/id_.txt", text));
    EXPECT_TRUE(fs::is_directory(base / "root" / "save"));
    EXPECT_EQ(files.readText("save/id_.txt"), text);
    EXPECT_FALSE(files.readText("save/missing.txt").has_value());
}

TEST_F(FileStoreTest, ReplacesContentAtomicallyLeavingNoTemporaryFile) {
    FileStore files = makeStore();
    ASSERT_TRUE(files.writeText("save/id_.txt", "123456"));
    // A reader that opened the old file keeps the old file: the new content arrives
    // by rename, never by rewriting the file in place.
    std::ifstream oldReader(base / "root" / "save" / "id_.txt");
    // The old file must be open before this write: a rename gives the name to a new file, while
    // the open stream stays with the old one.
    ASSERT_TRUE(files.writeText("save/id_.txt", "7"));
    std::string seenByOldReader;
    std::getline(oldReader, seenByOldReader);
    EXPECT_EQ(seenByOldReader, "123456");
    EXPECT_EQ(files.readText("save/id_.txt"), "7");
    auto entries = files.list("save");
    // A temporary file left in the folder would show up as a second entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "id_.txt");
}

TEST_F(FileStoreTest, ListsSortedEntriesTellingFilesFromFolders) {
    FileStore files = makeStore();
    files.writeText("patches/patch2.sql", "2");
    files.writeText("patches/patch10.sql", "10");
    files.writeText("patches/old/patch1.sql", "1");
    auto entries = files.list("patches");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "old");
    EXPECT_FALSE(entries[0].isFile);
    // Names are sorted as text, so "patch10" comes before "patch2"; a caller that wants numeric
    // order has to sort again. The file inside "old" is not listed, as the listing stays on one
    // level.
    EXPECT_EQ(entries[1].name, "patch10.sql");
    EXPECT_TRUE(entries[1].isFile);
    EXPECT_EQ(entries[2].name, "patch2.sql");
    EXPECT_EQ(files.list().size(), 1u); // the root: "patches"
    EXPECT_TRUE(files.list("nowhere").empty());
}

TEST_F(FileStoreTest, RemovesAFileOnce) {
    FileStore files = makeStore();
    files.writeText("save/id_.txt", "1");
    EXPECT_TRUE(files.remove("save/id_.txt"));
    EXPECT_FALSE(files.exists("save/id_.txt"));
    EXPECT_FALSE(files.remove("save/id_.txt"));
    EXPECT_FALSE(files.readText("save/id_.txt").has_value());
}

} // namespace
