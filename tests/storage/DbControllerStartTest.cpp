// The start of the database: the first-download hand-off on a fresh install, ready at
// once afterwards, and a file that is not a database.

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "storage/FirstDownload.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace tribolan {
namespace {

using test::TestDatabase;

// Stands in for InitialController: records what the controller asks of it.
class StandInDownload : public FirstDownload {
public:
    // The arguments of one updateQuestions call, so that a test can check each of them.
    struct QuestionUpdate {
        bool sia;
        std::vector<int> rootIds;
        bool updateSingleton;
    };
    int categoryUpdates = 0;
    std::vector<QuestionUpdate> questionUpdates;

    // Nothing is fetched here. The tests play the part of the network by calling categoryCallback
    // and progressCallback themselves.
    void updateCategories() override { ++categoryUpdates; }
    void updateQuestions(bool sia, std::vector<int> rootIds, bool updateSingleton) override {
        questionUpdates.push_back({sia, std::move(rootIds), updateSingleton});
    }
};

// Installs factory and listeners before a test calls t.open(), because the start makes its
// download and sends its signals from inside that call. Signals land in one list of texts, so
// their order can be compared as well as their number.
class DbControllerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        DbController::setFirstDownloadFactory([this] {
            ++downloadsMade;
            auto download = std::make_shared<StandInDownload>();
            // Held weakly so that the fixture does not prolong the download's life: lock()
            // succeeds only while somebody else, here the controller, still owns it.
            lastDownload = download;
            return download;
        });
        DbController::setProgressUpdateListener(
            [this](int p) { events.push_back("progress " + std::to_string(p)); });
        DbController::setDbReadyListener([this] {
            // The setting is already stored when ready comes. (During a start, ready comes
            // before create() has returned: the controller is reached through dbControl.)
            Singleton::getInstance().dbControl->getSetting(
                "FIRST_QUESTION_UPDATE", [this](const nlohmann::json& v) {
                    events.push_back("ready, FIRST_QUESTION_UPDATE " + v.dump());
                });
        });
    }

    // Relies on getSetting calling back before it returns. If the callback never came, the result
    // would be the text "unread", which equals neither true nor false.
    nlohmann::json setting(const std::string& name) {
        nlohmann::json value = "unread";
        t.db().getSetting(name, [&](const nlohmann::json& v) { value = v; });
        return value;
    }

    TestDatabase t;
    int downloadsMade = 0;
    std::weak_ptr<StandInDownload> lastDownload;
    std::vector<std::string> events;
};

TEST_F(DbControllerStartTest, AFreshInstallHandsOffToTheFirstDownloadAndWaits) {
    t.open();
    EXPECT_TRUE(TraceLog::capturedContains("I did not exist, now I am created"));
    // The singleton already points at the controller here, which the ready listener above depends
    // on.
    EXPECT_EQ(Singleton::getInstance().dbControl.get(), &t.db());
    EXPECT_EQ(downloadsMade, 1);
    auto download = lastDownload.lock();
    ASSERT_TRUE(download) << "the controller keeps the download alive";
    EXPECT_EQ(download->categoryUpdates, 1);
    // Questions are not asked for yet: that waits until a category has been stored.
    EXPECT_TRUE(download->questionUpdates.empty());
    EXPECT_TRUE(events.empty());
    // Still true, so a run that ends before the download is complete starts it again next time.
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), true);
}

TEST_F(DbControllerStartTest, TheFirstStoredCategoryStartsTheQuestionDownloadOnce) {
    t.open();
    auto download = lastDownload.lock();
    ASSERT_TRUE(download && download->categoryCallback);
    // Plays the first stored category. The controller answers with progress 1 and one question
    // update whose root list is empty and whose two flags are false.
    download->categoryCallback();
    EXPECT_EQ(events, std::vector<std::string>{"progress 1"});
    ASSERT_EQ(download->questionUpdates.size(), 1u);
    EXPECT_FALSE(download->questionUpdates[0].sia);
    EXPECT_TRUE(download->questionUpdates[0].rootIds.empty());
    EXPECT_FALSE(download->questionUpdates[0].updateSingleton);
    EXPECT_FALSE(download->categoryCallback) << "later categories start nothing";
}

TEST_F(DbControllerStartTest, ProgressOf100StoresTheSettingSignalsReadyAndReopens) {
    t.open();
    auto download = lastDownload.lock();
    ASSERT_TRUE(download);
    download->categoryCallback();
    // No value below 100 completes the download, not even 99: the setting read afterwards is still
    // true.
    for (int p : {2, 6, 10, 57, 99})
        download->progressCallback(p);
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), true);

    TraceLog::startCapture();
    download->progressCallback(100);
    // The first entry comes from categoryCallback, the next six from progressCallback, and ready
    // follows 100. Its text ends in false because the setting is written before the signal is
    // sent; a listener that reads it must not find the old true.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "progress 1", "progress 2", "progress 6", "progress 10", "progress 57",
                          "progress 99", "progress 100", "ready, FIRST_QUESTION_UPDATE false"}));
    // The controller lets go of the callback while handling 100, so a later report from the
    // download would find nothing to call.
    EXPECT_FALSE(download->progressCallback);
    EXPECT_TRUE(TraceLog::capturedContains("reopen db"));
    EXPECT_TRUE(t.db().isOpen());
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), false);

    // Every later start goes straight to ready.
    events.clear();
    // With the setting at false the start skips the factory, so the count stays at 1 and no
    // progress is sent before ready.
    t.restart();
    EXPECT_EQ(downloadsMade, 1);
    EXPECT_EQ(events, std::vector<std::string>{"ready, FIRST_QUESTION_UPDATE false"});
}

TEST_F(DbControllerStartTest, ARetryMakesANewDownload) {
    t.open();
    // The setting is still true, so running this step again goes down the first-download path a
    // second time and asks the factory for a fresh object.
    t.db().openSuccess(); // the splash's retry after a lost connection
    EXPECT_EQ(downloadsMade, 2);
    EXPECT_TRUE(lastDownload.lock());
}

// The parameter is the whole content of the file found at the database's place.
class DbControllerForeignFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DbControllerForeignFileTest, IsReportedToThePlayerAndLeftUntouched) {
    TestDatabase t;
    // Folder and file have to be there before t.open(), or the start would take this for a fresh
    // install and create a database.
    std::filesystem::create_directories(t.dir().dataDir());
    const std::string bytes = GetParam();
    {
        std::ofstream out(t.dir().databaseFile(), std::ios::binary);
        out << bytes;
    }
    int downloads = 0, readies = 0;
    // Counts calls only. The null result is never used, since a file that cannot be opened must
    // not lead to a download.
    DbController::setFirstDownloadFactory([&]() -> std::shared_ptr<FirstDownload> {
        ++downloads;
        return nullptr;
    });
    DbController::setDbReadyListener([&] { ++readies; });

    t.open(); // no failure listener yet: the failure is kept for the splash
    std::vector<std::string> told;
    // Registering is what delivers the kept failure, so exactly one message is expected right
    // after this line.
    DbController::setOpenFailureListener([&](const std::string& m) { told.push_back(m); });

    ASSERT_EQ(told.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(told[0].rfind(DbController::kOpenFailureMessage, 0), 0u) << told[0];
    EXPECT_GT(told[0].size(), std::string(DbController::kOpenFailureMessage).size())
        << "the player is also told what to do";
    EXPECT_FALSE(t.db().isOpen());
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(readies, 0);

    std::ifstream in(t.dir().databaseFile(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The player's file has to survive byte for byte, which is why both streams are binary.
    EXPECT_EQ(after, bytes);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(t.dir().dataDir()))
        files.push_back(e.path().filename().string());
    // The folder holds the one file and nothing else: no journal, log or renamed copy was left
    // beside it.
    EXPECT_EQ(files, std::vector<std::string>{DbController::kFileName});

    // Nothing the game does later writes into it either.
    bool called = false;
    // With no open database the statement is dropped and its callback is not called, so code that
    // waits for the callback does not go on.
    t.db().run({"CREATE TABLE T (ID INTEGER)"}, [&](const DbResult&) { called = true; });
    EXPECT_FALSE(called);
}

// Builds a file that passes a look at its first bytes but not a real read. The 16 header bytes are
// 15 characters and a zero, hence the explicit length, without which the zero would be lost. 4080
// letters from A to W follow, giving 4096 bytes in all. The page size field right after the header
// then reads "AB", or 0x4142, which is not a power of two as SQLite demands.
std::string corruptDatabase() {
    std::string bytes("SQLite format 3\0", 16);
    for (int i = 0; i < 4080; ++i)
        bytes.push_back(static_cast<char>('A' + i % 23));
    return bytes;
}

// Three ways to fail: ordinary text, a file shorter than SQLite's 16-byte header, and a correct
// header with nonsense behind it.
INSTANTIATE_TEST_SUITE_P(NotADatabase, DbControllerForeignFileTest,
                         ::testing::Values(std::string("Minha tese de mestrado, versão final.\n"),
                                           std::string("x"), corruptDatabase()));

// A file or folder the game may read but not write. As root permissions do not stop a
// write, so the file system's immutable flag stands in for them there.
class ReadOnly {
public:
    // chattr can fail, for instance on a file system without that flag. No error is raised then;
    // immutable_ stays false and the caller has to ask holds().
    explicit ReadOnly(std::filesystem::path path) : path_(std::move(path)) {
        if (::getuid() == 0) {
            immutable_ =
                std::system(("chattr +i '" + path_.string() + "' 2>/dev/null").c_str()) == 0;
            return;
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    // Undoes what the constructor did, by the same route. Without it the folder could not be
    // cleared away after the test.
    ~ReadOnly() {
        if (immutable_) {
            [[maybe_unused]] int rc = std::system(("chattr -i '" + path_.string() + "'").c_str());
        } else if (::getuid() != 0) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
    /// Whether this process can no longer write there.
    bool holds() const { return ::access(path_.c_str(), W_OK) != 0; }

private:
    std::filesystem::path path_;
    // True only if this object set the flag, so that the destructor does not try to clear one it
    // never set.
    bool immutable_ = false;
};

// One row of the parameter table; the name also becomes the ending of the test's name.
struct ReadOnlyCase {
    const char* name;
    bool folder; ///< the whole data folder: the file, the log of the last run and its index
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

/// Leaves a log beside the file that holds the last write, as a run that ends without
/// its close (a kill, a power cut) does.
void leaveALogBeside(const std::string& file) {
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a wrong path fails here instead of making an empty
    // database.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Closing the last connection would normally copy the log into the file and delete it. This
    // switch leaves the -wal file where it is.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE APP_SETTINGS SET VALUE = 'false' "
                           "WHERE NAME = 'FIRST_QUESTION_UPDATE'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class DbControllerReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(DbControllerReadOnlyTest, IsReportedToThePlayerInsteadOfFailingEveryWrite) {
    TestDatabase t;
    // No download is needed: the test writes the setting itself two steps below.
    DbController::setFirstDownloadFactory(
        []() -> std::shared_ptr<FirstDownload> { return nullptr; });
    t.open();
    // Marks the first download as done, so the next start would go straight to ready if it could
    // open the file. That gives the check for zero ready signals its meaning.
    t.db().setSetting("FIRST_QUESTION_UPDATE", false);
    t.db().shutdown(); // the last run's end: the file stands alone, nothing is mapped
    const std::string file = t.dir().databaseFile().string();
    leaveALogBeside(file);
    ASSERT_TRUE(std::filesystem::exists(file + "-wal")) << "the log of the last run is there";
    std::vector<std::unique_ptr<ReadOnly>> readOnly;
    // SQLite keeps up to three files: the database, its -wal log and the -shm index of that log.
    // The File case locks the first alone; the folder case locks those that exist and then the
    // directory itself, so no new side file can be made either.
    for (const std::string& name : {file, file + "-wal", file + "-shm"})
        if (GetParam().folder || name == file)
            if (std::filesystem::exists(name)) readOnly.push_back(std::make_unique<ReadOnly>(name));
    if (GetParam().folder) readOnly.push_back(std::make_unique<ReadOnly>(t.dir().dataDir()));
    {
        // Where neither permissions nor chattr take effect, the start would succeed and the checks
        // below would fail for the wrong reason, so the test is skipped.
        for (const auto& r : readOnly)
            if (!r->holds()) GTEST_SKIP() << "cannot make the data read-only here";
        std::vector<std::string> told;
        // Registered before the restart this time, so the message arrives directly and not from
        // the record.
        DbController::setOpenFailureListener([&](const std::string& m) { told.push_back(m); });
        int readies = 0;
        DbController::setDbReadyListener([&] { ++readies; });
        TraceLog::startCapture();
        t.restart();
        ASSERT_EQ(told.size(), 1u) << "the player was told nothing";
        EXPECT_EQ(told[0].rfind(DbController::kOpenFailureMessage, 0), 0u);
        EXPECT_EQ(readies, 0);
        // This is the text with which a failing statement is logged. Its absence shows that the
        // start gave up before it tried to write.
        EXPECT_FALSE(TraceLog::capturedContains("Statment was fail")) << "writes were tried";
    }
}

// The last argument makes the test names end in File or FolderWithTheLog; GoogleTest allows only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Paths, DbControllerReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"File", false},
                                           ReadOnlyCase{"FolderWithTheLog", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
