#include "platform/events/EventDispatcher.h"

#include "platform/events/ListenerRegistry.h"

namespace tribolan {

EventDispatcher::EventDispatcher() : registry_(std::make_shared<ListenerRegistry>()) {}

EventDispatcher::~EventDispatcher() {
    // A dispatch still running on this object (it was destroyed by one of its own
    // listeners) must not call the remaining listeners of a dead object.
    registry_->clear();
}

ListenerHandle EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    if (!listener) return {};
    uint64_t id = registry_->add(type, std::move(listener));
    return ListenerHandle(registry_, id);
}

void EventDispatcher::dispatchEvent(const std::string& type) {
    Event event;
    event.type = type;
    dispatchEvent(event);
}

void EventDispatcher::dispatchEvent(const Event& event) {
    Event local = event;
    if (!local.target) local.target = this;
    local.currentTarget = this;
    // Held locally: a listener may destroy this object; nothing below touches `this`.
    std::shared_ptr<ListenerRegistry> registry = registry_;
    registry->dispatch(local);
    // The caller (a bubbling dispatch, keyDown) reads what the listeners asked for.
    event.propagationStopped = event.propagationStopped || local.propagationStopped;
    event.defaultPrevented = event.defaultPrevented || local.defaultPrevented;
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return registry_->count(type) > 0;
}

size_t EventDispatcher::listenerCount(const std::string& type) const {
    return registry_->count(type);
}

void EventDispatcher::removeAllEventListeners() {
    registry_->clear();
}

} // namespace tribolan
