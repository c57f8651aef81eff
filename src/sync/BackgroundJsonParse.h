#pragma once
// BackgroundJsonParse: parses a large reply body on a worker thread, so that the frame
// in which a multi-megabyte question list arrives does not stall for the parse; the
// parsed value is handed back on the game's thread, from a frame callback of the
// scheduler. The worker only parses: it touches no game state.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tribolan {

class Scheduler;

class BackgroundJsonParse {
public:
    /// Bodies at least this long are parsed in the background.
    static constexpr size_t kThresholdBytes = 256 * 1024;

    /// The parsed body, or nullptr when it is not JSON.
    using Done = std::function<void(std::shared_ptr<nlohmann::json> parsed)>;

    /// Starts parsing; `done` runs on a later frame of the scheduler.
    static void start(Scheduler& scheduler, std::string body, Done done);
    /// Parses still running or waiting to be handed back.
    static size_t pending();
    /// Waits at most maxMs for a running parse to finish (headless loops that wait for
    /// the network call it instead of spinning).
    static void waitForAny(int maxMs);
    /// Lets go of a large parsed value on a worker: freeing megabytes that a worker
    /// allocated makes the allocator hand the memory back to the system, which would
    /// otherwise stall the frame that drops the last of it.
    static void dispose(std::shared_ptr<nlohmann::json> value);
    /// Drops every parse in progress without calling back (the end of a run, tests).
    static void cancelAll();
};

} // namespace tribolan
