/*
 * Ties one registry entry to one handle: the id and the weak registry pointer move together, and a
 * moved-from handle keeps id 0 and removes nothing. Destruction and move assignment both
 * unsubscribe through reset().
 */
#include "platform/events/ListenerHandle.h"

#include "platform/events/ListenerRegistry.h"

#include <utility>

namespace tribolan {

ListenerHandle::ListenerHandle(std::weak_ptr<ListenerRegistry> registry, uint64_t id)
    : registry_(std::move(registry)), id_(id) {}

ListenerHandle::~ListenerHandle() {
    reset();
}

ListenerHandle::ListenerHandle(ListenerHandle&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {
    other.registry_.reset();
}

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
    if (this != &other) {
        // Must come before id_ is overwritten, or the listener held so far would stay registered
        // with no handle to remove it.
        reset();
        registry_ = std::move(other.registry_);
        other.registry_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ListenerHandle::reset() {
    if (auto registry = registry_.lock()) registry->remove(id_);
    registry_.reset();
    id_ = 0;
}

bool ListenerHandle::active() const {
    auto registry = registry_.lock();
    return registry && registry->contains(id_);
}

} // namespace tribolan
