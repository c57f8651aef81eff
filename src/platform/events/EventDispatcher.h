#pragma once
// EventDispatcher: named events raised on an object and heard by the listeners on
// that same object. Dispatch survives its listeners: a listener removed during a
// dispatch is not called afterwards, one added during a dispatch waits for the next,
// and a listener that throws is logged while the others still run.
//
// Raises: whatever its owner raises.

#include "platform/events/Event.h"
#include "platform/events/ListenerHandle.h"

#include <memory>
#include <string>

namespace tribolan {

class EventDispatcher {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Subscribes to events of this type on this object; keep the handle to stay subscribed.
    [[nodiscard]] ListenerHandle addEventListener(const std::string& type, Listener listener);

    /// Raises an event of this type on this object only.
    void dispatchEvent(const std::string& type);
    /// Raises a prepared event (target and currentTarget are set here when empty).
    void dispatchEvent(const Event& event);

    bool hasEventListener(const std::string& type) const;
    /// Number of live listeners for a type (tests and leak checks).
    size_t listenerCount(const std::string& type) const;
    /// Drops every listener of this object.
    void removeAllEventListeners();

private:
    std::shared_ptr<ListenerRegistry> registry_;
};

} // namespace tribolan
