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
    std::future<std::shared_ptr<nlohmann::json>> result;
    BackgroundJsonParse::Done done;
    ScheduleHandle poll;
};

std::list<std::shared_ptr<Task>>& tasks() {
    static std::list<std::shared_ptr<Task>> list;
    return list;
}

std::shared_ptr<nlohmann::json> parse(const std::string& body) {
    auto parsed = std::make_shared<nlohmann::json>(nlohmann::json::parse(body, nullptr, false));
    return parsed->is_discarded() ? nullptr : parsed;
}

std::list<std::future<void>>& disposals() {
    static std::list<std::future<void>> list;
    return list;
}

void forgetFinishedDisposals() {
    disposals().remove_if([](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

} // namespace

void BackgroundJsonParse::dispose(std::shared_ptr<nlohmann::json> value) {
    forgetFinishedDisposals();
    if (!value) return;
    disposals().push_back(
        std::async(std::launch::async, [doomed = std::move(value)]() mutable { doomed.reset(); }));
}

void BackgroundJsonParse::start(Scheduler& scheduler, std::string body, Done done) {
    auto task = std::make_shared<Task>();
    task->done = std::move(done);
    task->result = std::async(std::launch::async, [text = std::move(body)] { return parse(text); });
    std::weak_ptr<Task> weak = task;
    task->poll = scheduler.onFrame([weak] {
        auto t = weak.lock();
        if (!t || t->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        auto parsed = t->result.get();
        auto done = std::move(t->done);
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
    tasks().front()->result.wait_for(std::chrono::milliseconds(maxMs));
}

void BackgroundJsonParse::cancelAll() {
    // A future of std::async waits for its thread when destroyed: the parse finishes,
    // unseen.
    tasks().clear();
    disposals().clear();
}

} // namespace tribolan
