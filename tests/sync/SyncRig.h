#pragma once
// SyncRig: the synchroniser run headless against the reference server. It makes a
// GameHarness without starting the game (services and wiring installed, virtual
// clock), puts a recording relay between the game and the server, so a test can read
// every request the server received and answer some endpoints itself, and offers the
// database, shell and players the synchroniser needs.

#include "ServerHttp.h"
#include "platform/db/DbRow.h"
#include "platform/db/Statement.h"
#include "support/GameHarness.h"

#include <httplib.h>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tribolan {
class Engine;
class InitialController;
} // namespace tribolan

namespace tribolan::testing {

/// One request as it reached the relay.
struct RelayedRequest {
    std::string method;
    std::string endpoint;                           ///< the last path segment ("GetMatch")
    std::multimap<std::string, std::string> params; ///< query and form fields, decoded
    int status = 0;                                 ///< what the game got back (0 until then)
    std::uint64_t serial = 0;                       ///< arrival number at the relay

    std::string param(const std::string& key) const;
    bool has(const std::string& key) const { return params.count(key) > 0; }
};

/// A loopback relay in front of the reference server: it records each request and
/// forwards it, unless the test answers that endpoint itself.
class RecordingRelay {
public:
    struct Canned {
        int status = 200;
        std::string body;
    };
    /// Gives the reply for a request, or nothing to forward it.
    using Answer = std::function<std::optional<Canned>(const RelayedRequest&)>;

    explicit RecordingRelay(int upstreamPort);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    std::string baseUrl() const;
    /// Closes the relay's port: every later request fails at the transport level.
    void stop();

    void answer(const std::string& endpoint, Answer answer);
    void answer(const std::string& endpoint, int status, std::string body);
    void forwardAll();

    /// Requests received, all or those of one endpoint, oldest first.
    std::vector<RelayedRequest> requests(const std::string& endpoint = "") const;
    size_t count(const std::string& endpoint) const { return requests(endpoint).size(); }
    std::vector<std::string> endpoints() const;
    void clear();

private:
    void handle(const httplib::Request& request, const std::string& body,
                httplib::Response& response);

    int upstreamPort_;
    // Closes kept-alive connections when stopped, so stop() does not wait for them.
    server::ServerHttp http_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RelayedRequest> seen_;
    std::uint64_t serials_ = 0;
    std::map<std::string, Answer> answers_;
};

class SyncRig {
public:
    struct Options {
        int generatedCases = 0;
    };

    SyncRig();
    explicit SyncRig(Options options);
    ~SyncRig();

    GameHarness& harness() { return *harness_; }
    RecordingRelay& relay() { return *relay_; }
    GameApp& app() { return harness_->app(); }

    /// The game's database, made before any shell exists, so no first download starts.
    void openDatabase();
    /// The shell the controllers are made with (not on the stage: no splash, no boot).
    Engine& engine();
    /// A new synchroniser; with ui, the main menu is built and the synchronisation runs.
    std::shared_ptr<InitialController> controller(bool ui = false);

    /// Ends this run of the game and starts another on the same data and server; the
    /// test must have let go of its controllers. The database is not reopened.
    void restart();

    /// Runs frames until the condition holds (bounded in game time).
    bool runUntil(const std::function<bool()>& condition, int64_t maxMs = 30000);
    void frames(int n);

    /// A statement that must succeed; its rows.
    DbResult query(const Statement& statement);
    int64_t scalar(const Statement& statement);
    int64_t rows(const std::string& table);
    /// How many cases the server's sample content holds (one file each under cases/).
    static int64_t sampleCaseCount();

    /// Logs in to the server as one of its university accounts (index into the
    /// content's accounts.json), stores the player row as the login does and makes it
    /// the session's player. Returns the server's account id.
    int universityPlayer(int account = 0);
    /// A Facebook (1) or Google (0) player row, made the session's player.
    void socialPlayer(int socialType);

    /// A GET to the reference server itself (not through the relay): the parsed reply.
    nlohmann::json serverGet(const std::string& endpoint, const httplib::Params& params);
    /// The server's match record for the account, as a game that knows no match asks.
    nlohmann::json serverMatch(int accountId);
    /// Opens a new match on the server for the account (an upload with match id -1).
    int serverNewMatch(int accountId);

private:
    void pointAtRelay();

    std::unique_ptr<GameHarness> harness_;
    std::unique_ptr<RecordingRelay> relay_;
    std::shared_ptr<Engine> engine_;
};

} // namespace tribolan::testing
