// The game against a server that fails the way servers and networks do: a fault proxy
// between the game and the reference server breaks one endpoint at a time (no reply, an
// HTML error page, JSON cut short, JSON of another shape, a connection closed mid-body, a
// reply that never comes), on each screen that talks to the server. Whatever the fault,
// the player has a way on (a message with a retry, or offline play), nothing stored is
// lost, and once the server is good again the way on completes.

#include "e2e/E2eFlows.h"
#include "support/FaultProxy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

namespace tribolan::testing {
namespace {

using Fault = FaultProxy::Fault;

constexpr const char* kSplashRetry = "pormelLogo/updatePopup/btRetry";

enum class Screen { FirstStart, Login, Menu, NewGame, Level };

struct FaultCase {
    Screen screen;
    const char* endpoint;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    const char* screens[] = {"FirstStart", "Login", "Menu", "NewGame", "Level"};
    *os << screens[static_cast<int>(c.screen)] << "_" << c.endpoint << "_" << FaultProxy::name(c.fault);
}

GameHarness::Options proxied(bool startGame) {
    GameHarness::Options options;
    options.withProxy = true;
    options.startGame = startGame;
    // A reply that never comes ends as a failed connection after 1.5 s, not 10.
    options.settings = {{"httpTotalTimeoutMs", "1500"}};
    return options;
}

int64_t count(GameHarness& h, const std::string& table) {
    DbResult rows = h.query("SELECT COUNT(*) AS N FROM " + table);
    return rows && !rows->empty() ? rows->front().getInt("N") : -1;
}

class ServerFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ServerFaultTest, ThePlayerAlwaysHasAWayOnAndAGoodServerCompletesIt) {
    const FaultCase c = GetParam();
    const bool fromStart = c.screen == Screen::FirstStart;
    GameHarness h(proxied(/*startGame=*/!fromStart)); // a first start begins once the fault is set
    if (fromStart) {
        h.proxy().set(c.endpoint, c.fault);
    } else {
        // A first start and a login on a good server; then the game starts again on its data.
        ASSERT_TRUE(reachLogin(h));
        if (c.screen != Screen::Login) {
            ASSERT_TRUE(submitUniversityLogin(h, kRegNum, kPassword));
            ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));
            ASSERT_TRUE(waitMenuIdle(h));
        }
    }
    const int64_t roots = fromStart ? 0 : count(h, "QUESTION_ROOT");
    const int64_t players = fromStart ? 0 : count(h, "PLAYER");

    switch (c.screen) {
    case Screen::FirstStart:
        h.app().startGame();
        ASSERT_TRUE(h.runUntil([&] { return h.visible(kSplashRetry) || loginShown(h); }, 30000))
            << "the splash offers no way on";
        if (h.visible(kSplashRetry)) {
            h.proxy().clear();
            ASSERT_TRUE(h.tap(kSplashRetry)) << h.lastError();
        }
        ASSERT_TRUE(reachLogin(h)) << "the first start did not complete";
        EXPECT_GT(count(h, "QUESTION_ROOT"), 0);
        break;
    case Screen::Login:
        h.proxy().set(c.endpoint, c.fault);
        ASSERT_TRUE(submitUniversityLogin(h, kRegNum, kPassword));
        ASSERT_TRUE(h.runUntil([&] {
            return h.visible("PopUpInternet") || h.visible("LoginErrorBox") || menuShown(h);
        })) << "the login gave no answer";
        if (!menuShown(h)) {
            EXPECT_TRUE(h.saveFileText().empty()) << "a failed login saved a login";
            h.proxy().clear();
            for (const char* ok : {"PopUpInternet/btOk", "LoginErrorBox/btnOk"})
                if (h.visible(ok)) ASSERT_TRUE(h.tap(ok)) << h.lastError();
            ASSERT_TRUE(h.runUntil([&] { return loginButtonsArmed(h); }));
            ASSERT_TRUE(submitUniversityLogin(h, kRegNum, kPassword));
            ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "no login once the server is good";
        }
        break;
    case Screen::Menu:
        h.proxy().set(c.endpoint, c.fault);
        h.restart(); // the saved login: straight to the menu, which synchronises
        ASSERT_TRUE(h.runUntil([&] {
            return menuIdle(h) || h.visible("InitialScreen/syncError");
        }, 30000)) << "the menu neither finished nor offered Jogar and Tentar (menu "
                      << menuShown(h) << ", loading " << h.visible("InitialScreen/loading")
                      << ", login " << h.visible("LoginScreen") << ")";
        EXPECT_EQ(count(h, "QUESTION_ROOT"), roots) << "cases lost";
        EXPECT_EQ(count(h, "PLAYER"), players) << "the player lost";
        if (h.visible("InitialScreen/syncError")) {
            h.proxy().clear();
            ASSERT_TRUE(h.tap("InitialScreen/syncError/btRetry")) << h.lastError();
            ASSERT_TRUE(waitMenuIdle(h)) << "Tentar on a good server did not complete";
        }
        ASSERT_TRUE(h.visible("InitialScreen/btNewGame")) << "no way on from the menu";
        break;
    case Screen::NewGame:
        // The new game's upload and match state meet the fault; the player still gets to
        // choose a category (offline) once the intern is chosen.
        h.proxy().set(c.endpoint, c.fault);
        ASSERT_TRUE(playNewGame(h)) << "a new game found no way on";
        EXPECT_EQ(count(h, "QUESTION_ROOT"), roots) << "cases lost";
        break;
    case Screen::Level: {
        // The ranking poll meets the fault while the office works: calls still come and open
        // cases, and the box keeps what it showed.
        h.proxy().set(c.endpoint, c.fault);
        ASSERT_TRUE(playNewGame(h));
        ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
        ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); })) << "no office";
        const std::string position = h.text("GameLvl1Screen/rankingBox/ranking/rankingPos");
        ASSERT_TRUE(answerNextCall(h, "GameLvl1Screen", 60000));
        ASSERT_TRUE(h.runUntil([&] { return h.visible("AcceptQuestionScreen"); }))
            << "a call led to no case";
        EXPECT_EQ(h.text("GameLvl1Screen/rankingBox/ranking/rankingPos"), position);
        break;
    }
    }
}

// Every fault on every endpoint a screen asks, in turn.
std::vector<FaultCase> allCases() {
    const Fault faults[] = {Fault::NoReply, Fault::ErrorPage, Fault::TruncatedJson,
                            Fault::WrongShape, Fault::CloseMidBody, Fault::Hang};
    const std::pair<Screen, const char*> endpoints[] = {
        {Screen::FirstStart, "CategoriesEnabled"}, {Screen::FirstStart, "FetchQuestionRoot"},
        {Screen::Login, "ValdoriaAuth"},           {Screen::Menu, "GetMatch"},
        {Screen::Menu, "CategoriesEnabled"},       {Screen::Menu, "GetMobileSettings"},
        {Screen::Menu, "UpdateQuestionsInfo"},     {Screen::Menu, "FetchQuestionRoot"},
        {Screen::NewGame, "UpdateQuestionsInfo"},  {Screen::NewGame, "GetMatch"},
        {Screen::Level, "RankingPosition2"},
    };
    std::vector<FaultCase> cases;
    for (const auto& [screen, endpoint] : endpoints)
        for (Fault fault : faults)
            cases.push_back({screen, endpoint, fault});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEndpoint, ServerFaultTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
} // namespace tribolan::testing
