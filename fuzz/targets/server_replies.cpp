// The game's handlers of the server's replies, end to end: the whole game runs headless
// against the reference server through a fault proxy, and one endpoint's reply is the
// input. The first byte chooses the endpoint; the rest is the reply's body.
//  - the main menu's synchronisation: categories, settings, the match record, the
//    answers upload's reply and the question set (merged into the database over frames),
//    each met at a start with the saved login;
//  - the university login's reply, from the login screen.
// One harness (server, proxy, data folder) serves the whole process; the game starts
// again on it for each input.
#include "FuzzTarget.h"
#include "e2e/E2eFlows.h"
#include "platform/log/TraceLog.h"
#include "support/FaultProxy.h"

#include <cstdio>
#include <filesystem>

using namespace tribolan;
using namespace tribolan::testing;

namespace {

struct Endpoint {
    const char* name;
    bool atLogin; ///< asked by the login screen, not by the menu
};

constexpr Endpoint kEndpoints[] = {
    {"CategoriesEnabled", false}, {"GetMobileSettings", false},    {"GetMatch", false},
    {"UpdateQuestionsInfo", false}, {"FetchQuestionRoot", false}, {"ValdoriaAuth", true},
};

// Made once and never destroyed: the game's class-wide state must not be torn down by the
// static destructors at exit, in whatever order they run.
GameHarness* game = nullptr;

bool loggedIn(GameHarness& h) {
    return !h.saveFileText().empty();
}

// Logs in with the real server's replies, so the next start goes straight to the menu.
bool logIn(GameHarness& h) {
    h.proxy().clear();
    std::error_code ignored;
    std::filesystem::remove(h.dataDir() / "save" / "id_.txt", ignored);
    h.restart();
    if (!reachLogin(h) || !submitUniversityLogin(h, kRegNum, kPassword)) return false;
    return h.runUntil([&] { return menuShown(h); }, 20000) && waitMenuIdle(h);
}

GameHarness& theGame() {
    if (!game) {
        TraceLog::setQuiet(true);
        GameHarness::Options options;
        options.withProxy = true;
        game = new GameHarness(options);
        if (!logIn(*game)) {
            std::fprintf(stderr, "server_replies: the game did not reach the menu\n");
            __builtin_trap();
        }
    }
    return *game;
}

// A start with the saved login: the menu's synchronisation meets the reply.
void answerAtMenu(GameHarness& h) {
    h.restart();
    h.runUntil(
        [&] {
            auto menu = InitialController::currentInstance();
            return menuIdle(h) || (menu && menu->hasSyncProblem() && !h.app().http().inFlight());
        },
        5000);
}

// The login screen's university login meets the reply.
void answerAtLogin(GameHarness& h) {
    std::error_code ignored;
    std::filesystem::remove(h.dataDir() / "save" / "id_.txt", ignored);
    h.restart();
    if (!reachLogin(h) || !submitUniversityLogin(h, kRegNum, kPassword)) return;
    h.runUntil([&] { return menuShown(h) || h.visible("LoginErrorBox") || h.visible("PopUpInternet"); },
               5000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    GameHarness& h = theGame();
    const Endpoint& endpoint = kEndpoints[data[0] % std::size(kEndpoints)];
    if (!endpoint.atLogin && !loggedIn(h) && !logIn(h)) __builtin_trap();
    h.proxy().set(endpoint.name, FaultProxy::Fault::Replace,
                  std::string(fuzz::asText(data + 1, size - 1)));
    if (endpoint.atLogin) {
        answerAtLogin(h);
    } else {
        answerAtMenu(h);
    }
    h.proxy().clear();
    return 0;
}
