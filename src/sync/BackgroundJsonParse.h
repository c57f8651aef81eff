#pragma once
// BackgroundJsonParse: parses a large reply body on a worker thread, so that the frame
// in which a multi-megabyte question list arrives does not stall for the parse; the
// parsed value is handed back on the game's thread, from a frame callback of the
// scheduler. A caller that reads a body its own way (the question set) hands its reader
// instead. The worker only parses: it touches no game state.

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
    /// Runs `read` on a worker; its result goes to `done` on a later frame.
    template <class T>
    static void startReading(Scheduler& scheduler, std::function<std::shared_ptr<T>()> read,
                             std::function<void(std::shared_ptr<T>)> done) {
        startWork(
            scheduler, [read = std::move(read)]() -> std::shared_ptr<const void> { return read(); },
            [done = std::move(done)](std::shared_ptr<const void> result) {
                if (done) done(std::static_pointer_cast<T>(std::const_pointer_cast<void>(result)));
            });
    }
    /// Parses still running or waiting to be handed back.
    static size_t pending();
    /// Waits at most maxMs for a running parse to finish (headless loops that wait for
    /// the network call it instead of spinning).
    static void waitForAny(int maxMs);
    /// Drops every parse in progress without calling back (the end of a run, tests).
    static void cancelAll();

private:
    using Work = std::function<std::shared_ptr<const void>()>;
    using WorkDone = std::function<void(std::shared_ptr<const void>)>;
    static void startWork(Scheduler& scheduler, Work work, WorkDone done);
};

} // namespace tribolan
