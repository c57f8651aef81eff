#pragma once
// ListenerRegistry: the listeners of one EventDispatcher, by event type. The
// dispatcher owns it through a shared_ptr and keeps an extra reference for the
// duration of a dispatch, so a listener may destroy the dispatching object; handles
// point at it weakly, so they outlive it harmlessly.
//
// A dispatch calls a snapshot of the listeners taken when it starts: one added during
// the dispatch waits for the next, and one removed during it is marked dead and
// skipped. A listener that throws is logged and the others still run.

#include "platform/events/Event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tribolan {

class ListenerRegistry {
public:
    /// Adds a listener; returns its id (never 0).
    uint64_t add(const std::string& type, Listener listener);
    /// Removes a listener by id (no-op when unknown); safe during a dispatch.
    void remove(uint64_t id);
    bool contains(uint64_t id) const { return typeOf_.count(id) != 0; }

    /// Calls every listener of event.type that was subscribed when the call began.
    void dispatch(const Event& event);

    size_t count(const std::string& type) const;
    /// Removes every listener (the owner is going away, or asked for it).
    void clear();

private:
    struct Entry {
        uint64_t id;
        Listener listener;
        bool alive = true;
    };

    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> byType_;
    std::unordered_map<uint64_t, std::string> typeOf_;
    uint64_t nextId_ = 1;
};

} // namespace tribolan
