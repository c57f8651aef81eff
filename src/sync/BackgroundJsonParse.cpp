/*
 * Runs work on a std::async thread and hands the result back from a frame callback. A shared list
 * owns each task while its future is polled once a frame. The list has no lock, so it must be used
 * from the game's thread alone.
 */
#include "sync/BackgroundJsonParse.h"

#include "platform/log/TraceLog.h"
#include "platform/time/Scheduler.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <list>

namespace tribolan {
namespace {

struct Task {
    std::future<std::shared_ptr<const void>> result;
    std::function<void(std::shared_ptr<const void>)> done; // on the game's thread
    ScheduleHandle poll;
};

std::list<std::shared_ptr<Task>>& tasks() {
    static std::list<std::shared_ptr<Task>> list;
    return list;
}

std::shared_ptr<nlohmann::json> parse(const std::string& body) {
    // The false turns exceptions off: a malformed body gives a discarded value, which becomes
    // nullptr.
    auto parsed = std::make_shared<nlohmann::json>(nlohmann::json::parse(body, nullptr, false));
    return parsed->is_discarded() ? nullptr : parsed;
}

} // namespace

void BackgroundJsonParse::start(Scheduler& scheduler, std::string body, Done done) {
    auto text = std::make_shared<std::string>(std::move(body));
    startWork(
        scheduler, [text]() -> std::shared_ptr<const void> { return parse(*text); },
        [done = std::move(done)](std::shared_ptr<const void> parsed) {
            if (done)
                done(std::static_pointer_cast<nlohmann::json>(
                    std::const_pointer_cast<void>(parsed)));
        });
}

void BackgroundJsonParse::startWork(Scheduler& scheduler, Work work, WorkDone done) {
    auto task = std::make_shared<Task>();
    task->done = std::move(done);
    task->result = std::async(std::launch::async, std::move(work));
    // Held weakly, so that after cancelAll() has emptied the list a late frame finds no task and
    // returns.
    std::weak_ptr<Task> weak = task;
    task->poll = scheduler.onFrame([weak] {
        auto t = weak.lock();
        if (!t || t->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        auto parsed = t->result.get();
        auto done = std::move(t->done);
        // The task leaves the list before done runs, so done may start new work or call
        // cancelAll(); t keeps it alive until then.
        tasks().remove(t);
        t->poll.reset();
        if (done) done(std::move(parsed));
    });
    tasks().push_back(std::move(task));
}

size_t BackgroundJsonParse::pending() {
    return tasks().size();
}

void BackgroundJsonParse::waitForAny(int maxMs) {
    if (tasks().empty()) return;
    // Waits for the oldest task alone, even if a later one ends sooner.
    tasks().front()->result.wait_for(std::chrono::milliseconds(maxMs));
}

void BackgroundJsonParse::cancelAll() {
    // A future of std::async waits for its thread when destroyed: the parse finishes,
    // unseen.
    tasks().clear();
}

} // namespace tribolan
