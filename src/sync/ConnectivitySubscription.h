#pragma once
// ConnectivitySubscription: a registered connectivity listener; it unregisters itself
// when reset or destroyed, so a screen that goes away is never told again.

#include <cstdint>

namespace tribolan {

class ConnectivitySubscription {
public:
    ConnectivitySubscription() = default;
    explicit ConnectivitySubscription(uint64_t id) : id_(id) {}
    ~ConnectivitySubscription() { reset(); }
    ConnectivitySubscription(ConnectivitySubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ConnectivitySubscription& operator=(ConnectivitySubscription&& o) noexcept;
    ConnectivitySubscription(const ConnectivitySubscription&) = delete;
    ConnectivitySubscription& operator=(const ConnectivitySubscription&) = delete;

    void reset();
    bool active() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

} // namespace tribolan
