// The first start of a fresh installation: the splash downloads the whole question set
// from the server, showing its percentage, before the login; without a server it
// explains that the first start needs the internet and offers to try again.

#include "E2eFlows.h"

#include "platform/display/TextField.h"
#include "storage/DbController.h"
#include "support/DatabaseFile.h"
#include "sync/SyncTestSupport.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace tribolan::testing {
namespace {

constexpr const char* kPopup = "pormelLogo/updatePopup";
constexpr const char* kPercentage = "pormelLogo/updatePopup/percentage";
constexpr const char* kMsg = "pormelLogo/updatePopup/msg";
constexpr const char* kRetry = "pormelLogo/updatePopup/btRetry";
constexpr const char* kNeedsInternet =
    "É necessário estar conectado à internet na primeira vez que abre o jogo para atualização "
    "dos dados.";

nlohmann::json setting(GameHarness& h, const std::string& name) {
    nlohmann::json value = "<not read>";
    if (auto db = h.state().dbControl)
        db->getSetting(name, [&](const nlohmann::json& v) { value = v; });
    return value;
}

int64_t countRows(GameHarness& h, const std::string& table) {
    auto rows = h.query("SELECT COUNT(*) AS N FROM " + table);
    return rows ? rows->front().getInt("N") : -1;
}

/// Every case the server has, asked the way a social player's update asks.
size_t serverCaseCount(GameHarness& h) {
    httplib::Client client(h.serverRoot());
    auto reply =
        client.Get("/tribolan/DataRequests/WebService.asmx/UpdateQuestionsSocial?roots=%5B%5D"
                   "&date=01%2F01%2F2000%2012%3A00%3A00AM");
    if (!reply || reply->status != 200) return 0;
    auto list = nlohmann::json::parse(reply->body, nullptr, false);
    return list.is_array() ? list.size() : 0;
}

/// Runs the game until the login screen shows, noting each percentage the splash
/// pop-up showed on a drawn frame.
std::vector<int> percentagesUntilLogin(GameHarness& h) {
    std::vector<int> seen;
    const std::regex form("([0-9]+)%");
    h.runUntil(
        [&] {
            if (h.visible(kPopup) && h.visible(kPercentage)) {
                std::smatch m;
                const std::string text = h.text(kPercentage);
                if (std::regex_match(text, m, form)) {
                    const int p = std::stoi(m[1]);
                    if (seen.empty() || seen.back() != p) seen.push_back(p);
                } else {
                    ADD_FAILURE() << "the percentage reads \"" << text << "\"";
                }
            }
            return loginShown(h);
        },
        60000);
    return seen;
}

/// Enough cases that the download outlasts the splash animation: a shorter one has
/// ended before the logo listens, and the splash then ends without a percentage.
GameHarness::Options manyCases(bool withServer = true) {
    GameHarness::Options options;
    options.withServer = withServer;
    options.generatedCases = 1500;
    return options;
}

TEST(FirstStartTest, DownloadsEveryCaseShowingItsProgressThenShowsTheLogin) {
    GameHarness h(manyCases());
    const std::vector<int> seen = percentagesUntilLogin(h);
    ASSERT_TRUE(loginShown(h)) << "no login screen after the first download";
    EXPECT_TRUE(h.find("LoginController")) << "the splash did not end once: " << h.lastError();

    ASSERT_FALSE(seen.empty()) << "the splash never showed the download's percentage";
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0);
        EXPECT_LE(seen[i], 100);
        if (i > 0) {
            EXPECT_GT(seen[i], seen[i - 1]) << "the percentage went back";
        }
    }
    EXPECT_EQ(h.text(kPercentage), "100%");
    EXPECT_FALSE(h.visible(kPopup)) << "the pop-up stays after the download";
    EXPECT_FALSE(h.visible(kRetry));

    EXPECT_EQ(setting(h, "FIRST_QUESTION_UPDATE"), false);
    const size_t onServer = serverCaseCount(h);
    ASSERT_GT(onServer, 0u);
    EXPECT_EQ(countRows(h, "QUESTION_ROOT"), static_cast<int64_t>(onServer));
    EXPECT_GT(countRows(h, "CATEGORY"), 0);
    EXPECT_TRUE(requestsAre(h, "ValdoriaAuth", 0));
}

TEST(FirstStartTest, LaterStartDownloadsNothingAndShowsNoPercentage) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    const int fetched = h.requestsTo("UpdateQuestionsSocial");
    h.restart();
    const std::vector<int> seen = percentagesUntilLogin(h);
    ASSERT_TRUE(loginShown(h));
    EXPECT_TRUE(seen.empty()) << "a later start showed the download pop-up";
    EXPECT_TRUE(requestsAre(h, "UpdateQuestionsSocial", fetched));
}

TEST(FirstStartTest, WithoutServerAsksForTheInternetAndARetryCompletesTheDownload) {
    GameHarness h(manyCases(false));
    h.frames(1);
    const std::string placedMessage = h.text(kMsg);

    auto askingForInternet = [&] {
        return h.visible(kPopup) && h.visible(kRetry) && h.text(kMsg) == kNeedsInternet;
    };
    ASSERT_TRUE(h.runUntil(askingForInternet, 60000)) << "msg reads \"" << h.text(kMsg) << "\"";
    EXPECT_EQ(buttonLabel(h, kRetry), "Tentar Novamente");
    EXPECT_FALSE(h.visible(kPercentage));
    EXPECT_FALSE(h.visible("LoginScreen"));

    // Still offline: the retry fails the same way and asks again.
    ASSERT_TRUE(h.tap(kRetry)) << h.lastError();
    ASSERT_TRUE(h.runUntil(askingForInternet)) << "no second offer after a failed retry";

    h.startServer();
    ASSERT_TRUE(h.tap(kRetry)) << h.lastError();
    EXPECT_FALSE(h.visible(kRetry));
    EXPECT_EQ(h.text(kMsg), placedMessage) << "the message before the failure is not back";

    const std::vector<int> seen = percentagesUntilLogin(h);
    ASSERT_TRUE(loginShown(h)) << "no login after the retry";
    EXPECT_TRUE(h.find("LoginController")) << "the splash did not end once: " << h.lastError();
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(setting(h, "FIRST_QUESTION_UPDATE"), false);
    EXPECT_EQ(countRows(h, "QUESTION_ROOT"), static_cast<int64_t>(serverCaseCount(h)));
}

} // namespace
} // namespace tribolan::testing

namespace tribolan::testing {
namespace {

// A data file that is not a database: the splash says so and the file is left alone.
// A server that answers the first start with an error page instead of the categories:
// the splash does not wait for ever, it asks for the connection and offers the retry,
// which completes once the server answers properly.
TEST(FirstStartTest, AnErrorPageForTheCategoriesOffersTheRetry) {
    test::FakeGameServer fake;
    fake.replyWith(500, "<html><body>Erro interno</body></html>", "text/html");
    GameHarness::Options options;
    options.withServer = false;
    options.serverUrl = fake.baseUrl();
    GameHarness h(options);
    ASSERT_TRUE(h.runUntil([&] { return h.visible(kRetry); }, 20000)) << "no retry offered";
    EXPECT_EQ(h.text(kMsg), kNeedsInternet);
    EXPECT_FALSE(h.visible(kPercentage));
    EXPECT_EQ(setting(h, "FIRST_QUESTION_UPDATE"), nlohmann::json(true));

    fake.setHandler([](const test::ReceivedRequest& r) {
        test::FakeGameServer::Reply reply;
        reply.body = r.path.find("CategoriesEnabled") != std::string::npos
                         ? R"([{"ID":1,"NAME":"Civil","ENABLED":true,"DELETED":false}])"
                         : "[]";
        return reply;
    });
    ASSERT_TRUE(h.tap(kRetry)) << h.lastError();
    ASSERT_TRUE(reachLogin(h)) << "the retry did not complete the first start";
    EXPECT_EQ(setting(h, "FIRST_QUESTION_UPDATE"), nlohmann::json(false));
    EXPECT_EQ(countRows(h, "CATEGORY"), 1);
}

/// The rows of a table in a copy of the database file alone, without its log: what
/// someone copying the one file would keep.
std::string rowsInTheFileAlone(GameHarness& h, const std::string& table) {
    return queryFileAlone(h.dataDir() / DbController::kFileName, "SELECT COUNT(*) FROM " + table);
}

// The log of the database is moved back into the file while the game runs, off the
// frame thread; when the player closes the window the run ends with nothing left
// beside the file.
TEST(FirstStartTest, TheDatabaseFileAloneHoldsTheDataWhileTheGameRunsAndAfterItEnds) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    const int64_t roots = countRows(h, "QUESTION_ROOT");
    ASSERT_GT(roots, 0);
    h.frames(2);
    ASSERT_TRUE(h.state().dbControl->waitForCheckpoints(std::chrono::seconds(20)));
    EXPECT_EQ(rowsInTheFileAlone(h, "QUESTION_ROOT"), std::to_string(roots))
        << "while the game runs";

    ASSERT_TRUE(universityLogin(h, kRegNum, kPassword) || menuShown(h));
    const int64_t players = countRows(h, "PLAYER");
    SDL_Event close{};
    close.type = SDL_QUIT; // what the window's close button sends
    ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
    h.frames(1);
    EXPECT_FALSE(h.app().running()) << "closing the window did not end the run";
    h.restart(); // the run ends; the next one has not opened the file yet
    EXPECT_TRUE(noLogBeside(h.dataDir() / DbController::kFileName)) << "a log is left";
    EXPECT_EQ(rowsInTheFileAlone(h, "PLAYER"), std::to_string(players)) << "after the end";
    EXPECT_EQ(rowsInTheFileAlone(h, "QUESTION_ROOT"), std::to_string(roots));
}

TEST(FirstStartTest, AFileThatIsNotADatabaseIsReportedAndLeftUntouched) {
    GameHarness::Options options;
    options.startGame = false;
    GameHarness h(options);
    const std::string foreign = "these are the player's notes, not a database\n";
    {
        std::ofstream out(h.dataDir() / DbController::kFileName, std::ios::binary);
        out << foreign;
    }
    h.app().startGame();
    ASSERT_TRUE(h.runUntil([&] { return h.visible("pormelLogo/updatePopup"); }, 10000))
        << "the splash said nothing";
    EXPECT_EQ(h.text("pormelLogo/updatePopup/msg").rfind(DbController::kOpenFailureMessage, 0), 0u)
        << h.text("pormelLogo/updatePopup/msg");
    EXPECT_FALSE(h.visible("pormelLogo/updatePopup/percentage"));
    EXPECT_FALSE(h.visible("LoginScreen")) << "the game went on without its data";
    std::ifstream in(h.dataDir() / DbController::kFileName, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, foreign);
}

} // namespace
} // namespace tribolan::testing
