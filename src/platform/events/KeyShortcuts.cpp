/*
 * Keeps bindings and holds in one vector, in the order they were made, and answers a press by
 * walking it from the newest end. Subscriptions reach the vector through a weak pointer and erase
 * their entry by id, so they may outlive the KeyShortcuts object.
 */
#include "platform/events/KeyShortcuts.h"

#include "platform/log/CallLogged.h"

#include <algorithm>

namespace tribolan {

KeyShortcuts::KeyShortcuts() : registry_(std::make_shared<Registry>()) {}

CallbackSubscription KeyShortcuts::bind(KeyStroke stroke, Action action) {
    if (!action) return {};
    return add({0, false, stroke, std::move(action)});
}

CallbackSubscription KeyShortcuts::holdBack() {
    return add({0, true, {}, nullptr});
}

CallbackSubscription KeyShortcuts::add(Entry entry) {
    const uint64_t id = registry_->nextId++;
    entry.id = id;
    registry_->entries.push_back(std::move(entry));
    std::weak_ptr<Registry> weak = registry_;
    return CallbackSubscription(
        [weak, id] {
            if (auto r = weak.lock())
                std::erase_if(r->entries, [id](const Entry& e) { return e.id == id; });
        },
        id);
}

bool KeyShortcuts::press(KeyStroke stroke, bool typing) {
    if (typing && stroke.types()) return false;
    // A snapshot: an action may bind, unbind or hold back; one removed meanwhile is skipped.
    const std::vector<Entry> entries = registry_->entries;
    // With Enter bound by A, then a hold, then Enter bound by B, a press runs B; if B declines,
    // the hold ends the walk and A is not asked.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const uint64_t id = it->id;
        const bool live = std::any_of(registry_->entries.begin(), registry_->entries.end(),
                                      [id](const Entry& e) { return e.id == id; });
        if (!live) continue;
        if (it->hold) return false;
        if (!(it->stroke == stroke)) continue;
        // Stays false when the action throws, so a failed action counts as declining.
        bool used = false;
        callLogged([&] { used = it->action(); }, "Key shortcut failed");
        if (used) return true;
    }
    return false;
}

} // namespace tribolan
