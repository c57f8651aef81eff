// The first start after installation: the database controller hands the download of
// the categories and the whole question set to a screenless synchroniser, which
// reports its progress and lets the controller store FIRST_QUESTION_UPDATE and signal
// ready; the next start signals ready at once.

#include "core/Singleton.h"
#include "platform/net/HttpClient.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/QuestionUpdate.h"
#include "sync/SyncRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace tribolan {
namespace {

using nlohmann::json;
using testing::SyncRig;

// Holds what the cases share: a rig, and the progress values and ready signals collected by
// listeners. The time zone is fixed to UTC for each test and put back afterwards, so date texts
// cannot depend on the machine.
class FirstDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TZ")) savedTz = old;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    void TearDown() override {
        if (savedTz)
            ::setenv("TZ", savedTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    /// Starts the database as the shell does once the splash is up.
    void startDatabase() {
        // The listeners go in before initDB(), because on a later start the ready signal comes
        // during that call.
        DbController::setProgressUpdateListener([this](int p) { progress.push_back(p); });
        DbController::setDbReadyListener([this] { ++ready; });
        rig.engine();
        Singleton::getInstance().initDB();
    }

    json setting(const std::string& name) {
        // Stays in place when the lookup calls nothing back. It equals neither true nor false, so
        // a missing setting fails the comparison.
        json value = "(missing)";
        Singleton::getInstance().dbControl->getSetting(name, [&](const json& v) { value = v; });
        return value;
    }

    // Empty when TZ was not set at all, in which case TearDown removes it again.
    std::optional<std::string> savedTz;
    SyncRig rig;
    std::vector<int> progress;
    int ready = 0;
};

// Follows one whole download: its start, the progress it reports, the stored rows against the
// server's own lists, and the requests it took.
TEST_F(FirstDownloadTest, AFreshFolderDownloadsCategoriesAndTheWholeSetThenSignalsReady) {
    startDatabase();
    auto downloader = InitialController::currentInstance();
    ASSERT_NE(downloader, nullptr) << "the first download runs in a synchroniser";
    EXPECT_EQ(downloader->menu(), nullptr) << "without a screen";
    // The download has begun but needs frames to go on, so nothing can be ready yet.
    EXPECT_EQ(ready, 0);

    ASSERT_TRUE(rig.runUntil([&] { return ready > 0; }, 60000)) << "no ready signal";

    EXPECT_EQ(ready, 1);
    // Three fixed first values, at least one in between and the final 100 make five. Being an
    // ASSERT, it also protects the iterator arithmetic below.
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 3),
              (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(progress.back(), 100);
    // Equal neighbours pass; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Checks what lies between the first three values and the last: of 1, 2, 6, 10, 55, 100 it
    // looks at 10 and 55.
    for (size_t i = 3; i + 1 < progress.size(); ++i)
        EXPECT_TRUE(progress[i] >= 10 && progress[i] <= 99) << progress[i];
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), json(false));
    EXPECT_EQ(setting(QuestionUpdate::kMergePending), json(false));

    // What arrived is what the server holds.
    const json categories = rig.serverGet("CategoriesEnabled", {});
    ASSERT_TRUE(categories.is_array());
    EXPECT_EQ(rig.rows("CATEGORY"), static_cast<int64_t>(categories.size()));
    int64_t enabled = 0;
    // A category that is enabled but deleted adds nothing here, so it must not be stored with
    // ENABLED = 1.
    for (const auto& c : categories)
        enabled += c["ENABLED"] == true && c["DELETED"] == false;
    EXPECT_EQ(rig.scalar("SELECT COUNT(*) AS N FROM CATEGORY WHERE ENABLED = 1"), enabled);
    // No known roots and the earliest date ask for everything, with the same parameters the game
    // is expected to send below.
    const json whole = rig.serverGet("UpdateQuestionsSocial",
                                     {{"roots", "[]"}, {"date", "01/01/1970 12:00:00AM"}});
    ASSERT_TRUE(whole.is_array());
    int64_t steps = 0, references = 0;
    // Steps and references are summed per root, so a reference listed under two roots has to give
    // two rows.
    for (const auto& root : whole) {
        steps += static_cast<int64_t>(root["STEP_LIST"].size());
        references += static_cast<int64_t>(root["REFERENCES"].size());
    }
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), static_cast<int64_t>(whole.size()));
    EXPECT_EQ(rig.rows("QUESTION_STEP"), steps);
    EXPECT_EQ(rig.rows("REFERENCE_LIB"), references);

    // One question request, for the whole set, after the categories; nothing else.
    EXPECT_EQ(rig.relay().endpoints(),
              (std::vector<std::string>{"CategoriesEnabled", "UpdateQuestionsSocial"}));
    const auto asked = rig.relay().requests("UpdateQuestionsSocial").front();
    EXPECT_EQ(asked.param("roots"), "[]");
    EXPECT_EQ(asked.param("date"), "01/01/1970 12:00:00AM");
}

// Downloads once, then starts again on the same data and expects neither requests nor progress.
TEST_F(FirstDownloadTest, TheNextStartSignalsReadyAtOnceWithoutAsking) {
    startDatabase();
    ASSERT_TRUE(rig.runUntil([&] { return ready > 0; }, 60000));
    const int64_t roots = rig.rows("QUESTION_ROOT");

    rig.restart();
    // Clears what the first start left in the relay and the counters, so the checks below see the
    // second start alone.
    rig.relay().clear();
    progress.clear();
    ready = 0;
    startDatabase();

    EXPECT_EQ(ready, 1) << "ready before any frame";
    // Gives a request that was merely delayed the time to show up before the list is checked.
    rig.frames(10);
    EXPECT_TRUE(rig.relay().endpoints().empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), roots);
}

// A first download whose reply is not what was asked for: nothing of it is stored, the
// flag stays true, the failure is signalled (the splash offers the retry), and a retry
// once the server answers properly completes the download.
struct BadReplyCase {
    const char* name;
    const char* endpoint;
    int status;
    const char* body;
};

void PrintTo(const BadReplyCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes from WithParamInterface because the fixture is already a Test; TestWithParam
// would bring in a second Test base.
class FirstDownloadBadReplyTest : public FirstDownloadTest,
                                  public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(FirstDownloadBadReplyTest, IsAFailedDownloadThatARetryCompletes) {
    const BadReplyCase& c = GetParam();
    // Set before the start, since the download begins there. In the question cases the categories
    // are asked for first.
    rig.relay().answer(c.endpoint, c.status, c.body);
    int failures = 0;
    DbController::setDownloadFailureListener([&] { ++failures; });
    startDatabase();
    // Also stops at a ready signal, so a bad reply taken for a good one fails the checks below at
    // once instead of running out the time.
    ASSERT_TRUE(rig.runUntil([&] { return failures > 0 || ready > 0; }, 20000))
        << "neither a failure nor the end";
    // Lets open requests end and runs some more frames, so a second failure signal or a late write
    // would be seen by the counts.
    ASSERT_TRUE(rig.runUntil([&] { return rig.app().http().inFlight() == 0; }));
    rig.frames(30);

    EXPECT_EQ(failures, 1);
    EXPECT_EQ(ready, 0);
    // Progress may have moved, but it must not have reported the end.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 0);
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), json(true));
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), 0);
    EXPECT_EQ(rig.rows("QUESTION_STEP"), 0);

    // The proper answers come back before the retry, which would otherwise meet the same bad
    // reply.
    rig.relay().forwardAll();
    Singleton::getInstance().dbControl->openSuccess(); // the splash's retry
    ASSERT_TRUE(rig.runUntil([&] { return ready > 0; }, 60000)) << "the retry did not complete";
    EXPECT_EQ(setting("FIRST_QUESTION_UPDATE"), json(false));
    const json whole = rig.serverGet("UpdateQuestionsSocial",
                                     {{"roots", "[]"}, {"date", "01/01/1970 12:00:00AM"}});
    EXPECT_EQ(rig.rows("QUESTION_ROOT"), static_cast<int64_t>(whole.size()));
    // Would catch a root stored from a bad reply, for instance an ID of "abc" read as 0.
    EXPECT_EQ(rig.scalar("SELECT COUNT(*) AS N FROM QUESTION_ROOT WHERE ID <= 0"), 0);
    // Still the one failure from before: the retry must not signal another.
    EXPECT_EQ(failures, 1);
}

// Each endpoint gets an error status, a 200 whose JSON is not a list and a 200 with a list of
// wrong types; the questions also get a text cut off in the middle. The replies with status 200
// show that the status alone does not make a download good.
INSTANTIATE_TEST_SUITE_P(
    Replies, FirstDownloadBadReplyTest,
    ::testing::Values(
        BadReplyCase{"CategoriesErrorPage", "CategoriesEnabled", 500,
                     "<html><body>Internal error</body></html>"},
        BadReplyCase{"CategoriesNotAList", "CategoriesEnabled", 200, R"({"error":"busy"})"},
        BadReplyCase{"CategoriesOfWrongTypes", "CategoriesEnabled", 200,
                     R"([{"ID":"civil","NAME":5,"ENABLED":"yes"}])"},
        BadReplyCase{"QuestionsErrorPage", "UpdateQuestionsSocial", 502,
                     "<html><body>Bad gateway</body></html>"},
        BadReplyCase{"QuestionsTruncated", "UpdateQuestionsSocial", 200,
                     R"([{"ID":1,"ENABLED":true,"TEXT":"rel)"},
        BadReplyCase{"QuestionsNotAList", "UpdateQuestionsSocial", 200, R"({"error":"busy"})"},
        BadReplyCase{"QuestionsOfWrongTypes", "UpdateQuestionsSocial", 200,
                     R"([{"ID":"abc","ENABLED":"x","TEXT":7,"STEP_LIST":{},"REFERENCES":5}])"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
