#pragma once
// GameHarness: the whole game run headless for an end-to-end test: a virtual clock, a
// temporary data folder, the recording and scripted backends, and (unless told
// otherwise) the reference game server on a loopback port with the sample content.
// Taps go by instance path, time moves by advance(ms) and frames(n), and what the
// tracker, audio, browser and web views recorded can be read back. The class-wide
// state of the game is reset when a harness is made and when it goes.

#include "app/GameApp.h"
#include "app/GameDriver.h"
#include "platform/db/DbRow.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tribolan {
class RecordingTracker;
class RecordingAudio;
class RecordingBrowser;
class ScriptedWebViewFactory;
class Singleton;
namespace server {
class ReferenceServer;
}
} // namespace tribolan

namespace tribolan::testing {

class FaultProxy;

class GameHarness {
public:
    struct Options {
        bool withServer = true;
        int generatedCases = 0;
        bool startGame = true;
        /// The game's server address; empty: the reference server of the harness.
        std::string serverUrl;
        /// The game talks to the server through a FaultProxy (proxy()).
        bool withProxy = false;
        /// More settings for the game (key, value).
        std::vector<std::pair<std::string, std::string>> settings;
        /// Tuning settings the server serves instead of its sample content's (name, value).
        std::vector<std::pair<std::string, long long>> serverSettings;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();

    /// Ends this run of the program and starts a new one on the same data folder (and
    /// server), as a player closing and reopening the game.
    void restart();
    /// Stops the server (a start without connection); startServer() brings it back on
    /// the same port and data.
    void stopServer();
    void startServer();

    GameApp& app() { return *app_; }
    GameDriver& driver() { return *driver_; }
    server::ReferenceServer* server() { return server_.get(); }
    /// The proxy between the game and the server (Options::withProxy only).
    FaultProxy& proxy() { return *proxy_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    Singleton& state();

    RecordingTracker& tracker();
    RecordingAudio& audio();
    RecordingBrowser& browser();
    ScriptedWebViewFactory& webViews();

    /// Drive the game; each failing call records why in lastError().
    bool tap(const std::string& path);
    bool type(const std::string& path, const std::string& text);
    DisplayObjectPtr find(const std::string& path);
    bool visible(const std::string& path);
    std::string text(const std::string& path);
    void advance(int64_t ms) { driver_->advance(ms); }
    void frames(int n) { driver_->frames(n); }
    bool waitNet() { return driver_->waitNet(); }
    /// Runs frames (and the network) until the condition holds or maxMs of game time pass.
    bool runUntil(const std::function<bool()>& condition, int64_t maxMs = 20000);
    bool screenshot(const std::string& file);
    const std::string& lastError() const { return lastError_; }

    /// The reference server's base address. A harness made without a server still has
    /// one, on a port kept for it, so that startServer() comes up where the game looks.
    std::string serverUrl() const;
    /// "http://127.0.0.1:PORT" of the server (empty before any start).
    std::string serverRoot() const;

    /// Every request the server has received since it was made, as "METHOD PATH",
    /// recorded as it arrives (before its reply).
    std::vector<std::string> serverRequests() const;
    /// How many requests had a path ending in "/" + endpoint ("ValdoriaAuth").
    int requestsTo(const std::string& endpoint) const;
    /// Holds the server's replies to an endpoint until releaseRequests() (at most 20 s),
    /// so a test can look at the game while it waits for them.
    void holdRequests(const std::string& endpoint);
    void releaseRequests();

    /// The content of the saved login ("" when there is no file).
    std::string saveFileText() const;
    /// Runs a statement on the game's database: its rows; nothing when it gave no row,
    /// failed, or there is no database yet.
    DbResult query(const std::string& sql, std::vector<DbValue> params = {});

private:
    struct RequestLog;

    void launch();
    /// The content folder the server seeds from: the sample content, or a copy of it
    /// with the options' server settings.
    std::filesystem::path serverContent();
    static void resetClassState();

    Options options_;
    std::filesystem::path root_;
    std::filesystem::path dataDir_;
    std::filesystem::path installDir_;
    std::filesystem::path serverDir_;
    int serverPort_ = 0;
    std::unique_ptr<server::ReferenceServer> server_;
    std::unique_ptr<FaultProxy> proxy_;
    std::shared_ptr<RequestLog> requestLog_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<GameDriver> driver_;
    std::string lastError_;
};

} // namespace tribolan::testing
