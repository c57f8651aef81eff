#pragma once
// ListenerHandle: ownership of one subscription. It unsubscribes when reset() is
// called or when it is destroyed, so a controller that goes away is never called
// again. A handle whose dispatcher is already gone resets harmlessly.

#include <cstdint>
#include <memory>
#include <vector>

namespace tribolan {

class ListenerRegistry;

class ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(std::weak_ptr<ListenerRegistry> registry, uint64_t id);
    ~ListenerHandle();
    ListenerHandle(ListenerHandle&& other) noexcept;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;

    /// Unsubscribes (idempotent).
    void reset();
    /// True while the subscription exists.
    bool active() const;

private:
    std::weak_ptr<ListenerRegistry> registry_;
    uint64_t id_ = 0;
};

/// A bag of subscriptions released together (a controller's dispose()).
class Subscriptions {
public:
    void add(ListenerHandle handle) { handles_.push_back(std::move(handle)); }
    Subscriptions& operator+=(ListenerHandle handle) {
        add(std::move(handle));
        return *this;
    }
    void clear() { handles_.clear(); }
    size_t size() const { return handles_.size(); }

private:
    std::vector<ListenerHandle> handles_;
};

} // namespace tribolan
