/*
 * Runs the whole game headless inside the test process, against a reference server in the same
 * process and, if asked, through a FaultProxy. The constructor sets up the folders, takes a server
 * port, places the proxy before it and launches the game; the test then moves the game on by
 * frames through GameDriver. Folders and port outlive a restart of the game or the server, so
 * either can be stopped and brought back in the middle of a test. The game keeps state in classes
 * and in Singleton, which is why resetClassState() comes before every launch. The request log is
 * shared with the server's threads under its own mutex.
 */
#include "support/GameHarness.h"
#include "support/FaultProxy.h"
#include "support/TestOutput.h"

#include "ReferenceServer.h"
#include "core/Constants.h"
#include "core/LevelController.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/analytics/RecordingTracker.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/display/TextField.h"
#include "platform/files/FileStore.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "platform/web/RecordingBrowser.h"
#include "platform/web/ScriptedWebViewFactory.h"
#include "storage/DbController.h"
#include "sync/BackgroundJsonParse.h"
#include "sync/InitialController.h"
#include "sync/RankingUpdater.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace tribolan::testing {

namespace fs = std::filesystem;

namespace {

} // namespace

// Shared by the harness and the server's request observer. The mutex guards both the lines and the
// held endpoints; released is notified when the held ones are cleared.
struct GameHarness::RequestLog {
    mutable std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> lines;
    std::set<std::string> held; ///< endpoints whose replies wait
};

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(std::move(options)) {
    resetClassState();
    root_ = test::freshTestFolder("tribolan-e2e");
    dataDir_ = root_ / "data";
    installDir_ = root_ / "install";
    serverDir_ = root_ / "server";
    fs::create_directories(installDir_);
    // The program finds assets/ and patches/ in its install folder; the test's install
    // folder points at the source tree.
    const fs::path source = TRIBOLAN_SOURCE_DIR;
    fs::create_directory_symlink(source / "assets", installDir_ / "assets");
    fs::create_directory_symlink(source / "src" / "storage" / "patches", installDir_ / "patches");
    requestLog_ = std::make_shared<RequestLog>();
    // Without a server the game is still pointed at the port a later startServer() will
    // use: the server starts once to take a port and stops again.
    startServer();
    // Needs the port that startServer() has just taken, and so comes before the server may be
    // stopped again.
    if (options_.withProxy) proxy_ = std::make_unique<FaultProxy>(serverPort_);
    if (!options_.withServer) stopServer();
    launch();
}

// Held requests are let go first, so that nothing has to wait out their 20 s. The driver refers to
// the app and goes before it, and the app goes before the server it talks to. The folders are
// removed last, once nothing here uses them.
GameHarness::~GameHarness() {
    releaseRequests();
    driver_.reset();
    app_.reset();
    resetClassState();
    if (server_) server_->stop();
    server_.reset();
    proxy_.reset();
    test::removeTestFolder(root_);
}

// Class state outlives a GameApp, so a second launch in one process would otherwise start with
// what the first one left. It is called only while no app exists: before the first launch and
// after app_.reset().
void GameHarness::resetClassState() {
    InitialController::resetForTests();
    RankingUpdater::resetRankingForTests();
    WebServiceTransport::resetForTests();
    DbController::resetClassStateForTests();
    LevelController::setLastLevelScreen(nullptr);
    SoundSystem::setFactory({});
    Singleton::resetForTests();
    Singleton& s = Singleton::getInstance();
    s.clock = nullptr;
    s.random = nullptr;
    s.hooks = {};
}

void GameHarness::startServer() {
    server::ReferenceServerConfig config;
    // The port is stored again after start(), so a later startServer() asks for the same one and
    // the addresses already given to the game stay valid.
    config.port = serverPort_;
    config.dataDir = serverDir_;
    config.generate = options_.generatedCases;
    config.contentDir = serverContent();
    config.passwordStrength = server::PasswordHasher::Strength::fastest();
    config.logRequests = false;
    config.log = [](const std::string&) {};
    // Requests are recorded as they arrive, before the game can see their reply, so a
    // count read after a reply never misses that request.
    std::shared_ptr<RequestLog> log = requestLog_;
    config.requestObserver = [log](const std::string& method, const std::string& path) {
        std::unique_lock lock(log->mutex);
        // Recorded before the wait, so a test can see that a held request has arrived while its
        // reply is still due.
        log->lines.push_back(method + " " + path);
        const std::string endpoint = path.substr(path.rfind('/') + 1);
        // Returns at once for an endpoint that is not held. A held one goes on after 20 s even if
        // nobody releases it.
        log->released.wait_for(lock, std::chrono::seconds(20),
                               [&] { return log->held.count(endpoint) == 0; });
    };
    server_ = std::make_unique<server::ReferenceServer>(config);
    server_->start();
    serverPort_ = server_->port();
}

// Without settings of its own the test uses the sample content in place. Otherwise the sample is
// copied once under root_ and the settings are changed there, so the shared sample stays as it is
// and a server started later finds the same copy.
std::filesystem::path GameHarness::serverContent() {
    const std::filesystem::path sample = server::ServerOptions::defaultContentDir();
    if (options_.serverSettings.empty()) return sample;
    const std::filesystem::path copy = root_ / "content";
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy(sample, copy, std::filesystem::copy_options::recursive);
        nlohmann::json settings;
        // The temporary stream closes at the end of this statement, before the same file is opened
        // for writing below.
        std::ifstream(copy / "settings.json") >> settings;
        for (const auto& [name, value] : options_.serverSettings)
            settings[name] = value;
        std::ofstream(copy / "settings.json") << settings.dump(2);
    }
    return copy;
}

void GameHarness::stopServer() {
    // A request still held would keep its server thread waiting while the server stops.
    releaseRequests();
    if (server_) server_->stop();
    server_.reset();
}

// Goes straight to the server, past any proxy. The port is kept after stopServer(), so the address
// stays the same while nothing listens there.
std::string GameHarness::serverRoot() const {
    return serverPort_ ? "http://127.0.0.1:" + std::to_string(serverPort_) : "";
}

std::string GameHarness::serverUrl() const {
    if (proxy_) return "http://127.0.0.1:" + std::to_string(proxy_->port()) + "/tribolan";
    return serverPort_ ? serverRoot() + "/tribolan" : "";
}

std::vector<std::string> GameHarness::serverRequests() const {
    std::lock_guard lock(requestLog_->mutex);
    return requestLog_->lines;
}

void GameHarness::holdRequests(const std::string& endpoint) {
    std::lock_guard lock(requestLog_->mutex);
    requestLog_->held.insert(endpoint);
}

// Lets go of all held endpoints at once, not just one.
void GameHarness::releaseRequests() {
    {
        std::lock_guard lock(requestLog_->mutex);
        requestLog_->held.clear();
    }
    requestLog_->released.notify_all();
}

int GameHarness::requestsTo(const std::string& endpoint) const {
    int count = 0;
    for (const auto& line : serverRequests()) {
        std::istringstream in(line);
        std::string method, path;
        in >> method >> path;
        // The slash makes the whole last part of the path match: "Match" does not count a request
        // to "/tribolan/GetMatch".
        const std::string tail = "/" + endpoint;
        if (path.size() >= tail.size() &&
            path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
            ++count;
    }
    return count;
}

std::string GameHarness::saveFileText() const {
    return FileStore(dataDir_.string()).readText(Constants::SAVE_PATH).value_or("");
}

// The callback writes to a local variable, so this relies on run() calling it before it returns.
// Without a database controller the result has no list.
DbResult GameHarness::query(const std::string& sql, std::vector<DbValue> params) {
    DbResult rows;
    if (auto db = state().dbControl)
        db->run(Statement(sql, std::move(params)), [&rows](const DbResult& r) { rows = r; });
    return rows;
}

void GameHarness::launch() {
    GameOptions options;
    options.dataDir = dataDir_.string();
    options.installDir = installDir_.string();
    options.headless = true;
    options.virtualClock = true;
    options.testBackends = true;
    // A fixed seed gives each launch the same random start.
    options.seed = 7;
    // While the server is stopped nothing listens there: the game finds no connection.
    const std::string base = options_.serverUrl.empty() ? serverUrl() : options_.serverUrl;
    options.serverUrl = base;
    options.settings = {{"facebookDialogHost", base + "/fake/facebook"},
                        {"facebookGraphHost", base + "/fake/graph"},
                        {"facebookAppId", "123456789012345"},
                        {"googleAuthEndpoint", base + "/fake/google/o/oauth2/auth"},
                        {"googleTokenEndpoint", base + "/fake/google/o/oauth2/token"},
                        {"googleClientId", "tribolan-local"},
                        {"googleClientSecret", "tribolan-local-secret"},
                        {"httpConnectTimeoutMs", "2000"},
                        {"httpTotalTimeoutMs", "10000"}};
    for (const auto& kv : options_.settings)
        options.settings.push_back(kv);
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    // Thrown instead of asserted, because a constructor cannot be left by a gtest ASSERT.
    if (!app_->init(error)) throw std::runtime_error("the game did not start: " + error);
    driver_ = std::make_unique<GameDriver>(*app_);
    if (options_.startGame) {
        app_->startGame();
        driver_->frames(1);
    }
}

// Starts the game again as a new run of the program: class state is cleared, while the data folder
// and the server stay, so the new run finds what the old one saved.
void GameHarness::restart() {
    driver_.reset();
    app_.reset();
    resetClassState();
    launch();
}

Singleton& GameHarness::state() {
    return Singleton::getInstance();
}

// The cast to a reference throws std::bad_cast if the app holds another kind of backend; launch()
// asks for the test backends, on which this and the next three accessors depend.
RecordingTracker& GameHarness::tracker() {
    return dynamic_cast<RecordingTracker&>(app_->analytics());
}
RecordingAudio& GameHarness::audio() {
    return dynamic_cast<RecordingAudio&>(app_->audio());
}
RecordingBrowser& GameHarness::browser() {
    return dynamic_cast<RecordingBrowser&>(app_->browser());
}
ScriptedWebViewFactory& GameHarness::webViews() {
    return dynamic_cast<ScriptedWebViewFactory&>(app_->webViews());
}

bool GameHarness::tap(const std::string& path) {
    // Cleared before each call, so a message found afterwards belongs to the latest one.
    lastError_.clear();
    return driver_->tap(path, lastError_);
}

bool GameHarness::type(const std::string& path, const std::string& text) {
    lastError_.clear();
    return driver_->type(path, text, lastError_);
}

DisplayObjectPtr GameHarness::find(const std::string& path) {
    lastError_.clear();
    return driver_->find(path, lastError_);
}

bool GameHarness::visible(const std::string& path) {
    auto object = find(path);
    return object && object->visibleOnStage();
}

std::string GameHarness::text(const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(find(path));
    // A missing object, one that is not a TextField and an empty field all give "".
    return field ? field->text() : "";
}

// Runs frames until the condition holds and returns whether it did. The condition is tested before
// the first frame, so one that already holds costs no game time.
bool GameHarness::runUntil(const std::function<bool()>& condition, int64_t maxMs) {
    // maxMs is game time; while a request or a parse is under way the wait may go on past
    // it (a slow machine must not fail a test), bounded by 60 s of real time.
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int64_t t = 0;; t += GameDriver::kFrameMs) {
        if (condition()) return true;
        const bool waiting = app_->http().inFlight() > 0 || BackgroundJsonParse::pending() > 0;
        // With nothing under way, game time alone ends the loop. While a request or parse is
        // pending, both limits must have passed.
        if (t > maxMs && (!waiting || std::chrono::steady_clock::now() > realLimit)) break;
        // Waits briefly in real time for the network before the next frame; otherwise the virtual
        // clock would run far ahead of a reply that is still on its way.
        if (app_->http().inFlight() > 0) app_->http().waitForActivity(5);
        BackgroundJsonParse::waitForAny(5);
        driver_->frames(1);
    }
    return condition();
}

bool GameHarness::screenshot(const std::string& file) {
    lastError_.clear();
    return app_->screenshot(file, lastError_);
}

} // namespace tribolan::testing
