#pragma once
// CallbackList: a set of callbacks taking one value, each registered through a
// subscription that removes it when reset or destroyed (harmless once the list is gone).
// A call reaches a snapshot of the callbacks, so a callback may add or remove others;
// one removed meanwhile is skipped, and one that throws is logged with the list's
// message while the others are still called.

#include "platform/log/CallLogged.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class CallbackSubscription {
public:
    CallbackSubscription() = default;
    CallbackSubscription(std::function<void()> cancel, uint64_t id)
        : cancel_(std::move(cancel)), id_(id) {}
    ~CallbackSubscription() { reset(); }
    CallbackSubscription(CallbackSubscription&& o) noexcept
        : cancel_(std::move(o.cancel_)), id_(o.id_) {
        o.cancel_ = nullptr;
        o.id_ = 0;
    }
    CallbackSubscription& operator=(CallbackSubscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::move(o.cancel_);
            id_ = o.id_;
            o.cancel_ = nullptr;
            o.id_ = 0;
        }
        return *this;
    }
    CallbackSubscription(const CallbackSubscription&) = delete;
    CallbackSubscription& operator=(const CallbackSubscription&) = delete;

    /// Removes the callback (idempotent).
    void reset() {
        if (cancel_) cancel_();
        cancel_ = nullptr;
        id_ = 0;
    }
    bool active() const { return id_ != 0; }
    uint64_t id() const { return id_; }

private:
    std::function<void()> cancel_;
    uint64_t id_ = 0;
};

template <class Arg> class CallbackList {
public:
    using Callback = std::function<void(Arg)>;

    /// `exceptionMessage` starts the log line of a callback that throws.
    explicit CallbackList(std::string exceptionMessage) : message_(std::move(exceptionMessage)) {}

    /// Registers a callback; an empty one is ignored (the subscription is inactive).
    [[nodiscard]] CallbackSubscription add(Callback callback) {
        if (!callback) return {};
        const uint64_t id = registry_->nextId++;
        registry_->callbacks[id] = std::move(callback);
        std::weak_ptr<Registry> weak = registry_;
        return CallbackSubscription(
            [weak, id] {
                if (auto r = weak.lock()) r->callbacks.erase(id);
            },
            id);
    }
    void remove(uint64_t id) { registry_->callbacks.erase(id); }
    size_t size() const { return registry_->callbacks.size(); }

    /// Calls every callback registered now with the value.
    void call(Arg value) const {
        auto registry = registry_; // a callback may drop the list's owner
        std::vector<uint64_t> ids;
        for (const auto& [id, fn] : registry->callbacks)
            ids.push_back(id);
        for (uint64_t id : ids) {
            auto it = registry->callbacks.find(id);
            if (it == registry->callbacks.end()) continue;
            callGuarded(it->second, value);
        }
    }
    /// Calls one callback, logging what it throws.
    void callGuarded(const Callback& callback, Arg value) const {
        auto fn = callback; // the callback may remove itself
        callLogged([&] { fn(value); }, message_, "\n");
    }

private:
    struct Registry {
        std::map<uint64_t, Callback> callbacks;
        uint64_t nextId = 1;
    };
    std::string message_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace tribolan
