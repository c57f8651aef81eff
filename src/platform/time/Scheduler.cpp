/*
 * Keeps delays and frame callbacks in one table keyed by a rising id, and runs them from update():
 * due delays first, then frame callbacks. Handles hold only an id and a weak pointer to the
 * scheduler's shared self pointer, so a handle that outlives the scheduler finds nothing to
 * cancel.
 */
#include "platform/time/Scheduler.h"

#include "platform/log/CallLogged.h"

#include <vector>

namespace tribolan {

ScheduleHandle& ScheduleHandle::operator=(ScheduleHandle&& o) noexcept {
    if (this != &o) {
        // Cancels the entry held so far before taking over the other one. The source's id is then
        // zeroed, so its destructor cannot cancel what was moved.
        reset();
        owner_ = std::move(o.owner_);
        id_ = o.id_;
        o.id_ = 0;
        o.owner_.reset();
    }
    return *this;
}

void ScheduleHandle::reset() {
    if (id_ == 0) return;
    if (auto owner = owner_.lock()) (*owner)->cancel(id_);
    id_ = 0;
    owner_.reset();
}

bool ScheduleHandle::pending() const {
    if (id_ == 0) return false;
    auto owner = owner_.lock();
    return owner && (*owner)->isPending(id_);
}

Scheduler::Scheduler(Clock& clock) : clock_(clock), self_(std::make_shared<Scheduler*>(this)) {}

Scheduler::~Scheduler() = default;

uint64_t Scheduler::addDue(int64_t at, std::function<void()> fn) {
    // Ids start at 1, which leaves 0 to mean "none" in handles and in update().
    uint64_t id = nextId_++;
    entries_.emplace(id, Entry{at, std::move(fn), false});
    return id;
}

ScheduleHandle Scheduler::delay(int64_t ms, std::function<void()> fn) {
    return ScheduleHandle(self_, addDue(now() + (ms < 0 ? 0 : ms), std::move(fn)));
}

ScheduleHandle Scheduler::delayUntil(int64_t atMs, std::function<void()> fn) {
    return ScheduleHandle(self_, addDue(atMs, std::move(fn)));
}

ScheduleHandle Scheduler::onFrame(std::function<void()> fn) {
    uint64_t id = nextId_++;
    entries_.emplace(id, Entry{0, std::move(fn), true});
    return ScheduleHandle(self_, id);
}

void Scheduler::cancel(uint64_t id) {
    entries_.erase(id);
}

bool Scheduler::isPending(uint64_t id) const {
    return entries_.count(id) > 0;
}

int64_t Scheduler::nextDue() const {
    int64_t best = -1;
    // Frame callbacks are stored with time 0, so counting them would hide the real next delay.
    for (const auto& [id, e] : entries_)
        if (!e.everyFrame && (best < 0 || e.at < best)) best = e.at;
    return best;
}

size_t Scheduler::pendingCount() const {
    size_t n = 0;
    for (const auto& [id, e] : entries_)
        if (!e.everyFrame) ++n;
    return n;
}

namespace {
void runGuarded(const std::function<void()>& fn) {
    callLogged(fn, "Exception in timer callback");
}
} // namespace

void Scheduler::update() {
    // Read once for the whole pass: a delay that falls due after t waits for a later update, even
    // if callbacks run long.
    const int64_t t = now();
    // Fire due delays one at a time, earliest first (ties: set up first), re-reading
    // the table after each since a callback may add or cancel entries.
    for (;;) {
        uint64_t dueId = 0;
        int64_t dueAt = 0;
        for (const auto& [id, e] : entries_) {
            if (e.everyFrame || e.at > t) continue;
            // Ids are visited in rising order, so the strict comparison keeps the older entry on a
            // tie. With t = 60, id 3 at 50, id 5 at 40 and id 7 at 40 fire as 5, 7, 3.
            if (dueId == 0 || e.at < dueAt) {
                dueId = id;
                dueAt = e.at;
            }
        }
        if (dueId == 0) break;
        auto fn = std::move(entries_[dueId].fn);
        // Erased before the call, so the callback already sees its own handle as not pending.
        entries_.erase(dueId);
        runGuarded(fn);
    }
    // Frame callbacks installed before this frame run once each.
    std::vector<uint64_t> frameIds;
    // Collected after the delays have fired, so a frame callback installed by one of them runs in
    // this update, while one installed by a frame callback waits for the next.
    for (const auto& [id, e] : entries_)
        if (e.everyFrame) frameIds.push_back(id);
    for (uint64_t id : frameIds) {
        // Looked up again because an earlier callback may have cancelled it.
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        auto fn = it->second.fn; // a copy: the callback may remove itself
        runGuarded(fn);
    }
}

} // namespace tribolan
