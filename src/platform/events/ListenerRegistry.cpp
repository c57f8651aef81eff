#include "platform/events/ListenerRegistry.h"

#include "platform/log/CallLogged.h"

#include <algorithm>

namespace tribolan {

uint64_t ListenerRegistry::add(const std::string& type, Listener listener) {
    uint64_t id = nextId_++;
    byType_[type].push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
    typeOf_[id] = type;
    return id;
}

void ListenerRegistry::remove(uint64_t id) {
    auto found = typeOf_.find(id);
    if (found == typeOf_.end()) return;
    auto list = byType_.find(found->second);
    typeOf_.erase(found);
    if (list == byType_.end()) return;
    auto& entries = list->second;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
    if (it == entries.end()) return;
    // A running dispatch holds its own copy of the entry; marking it keeps that
    // dispatch from calling it, erasing it keeps the next one from seeing it.
    (*it)->alive = false;
    entries.erase(it);
    if (entries.empty()) byType_.erase(list);
}

void ListenerRegistry::dispatch(const Event& event) {
    auto list = byType_.find(event.type);
    if (list == byType_.end()) return;
    // The snapshot also keeps each listener's function alive while it runs, even when
    // it removes itself.
    std::vector<std::shared_ptr<Entry>> snapshot = list->second;
    for (const auto& entry : snapshot) {
        if (!entry->alive) continue;
        callLogged([&] { entry->listener(event); },
                   [&] { return "Exception in listener of " + event.type; });
    }
}

size_t ListenerRegistry::count(const std::string& type) const {
    auto list = byType_.find(type);
    return list == byType_.end() ? 0 : list->second.size();
}

void ListenerRegistry::clear() {
    for (auto& [type, entries] : byType_) {
        for (auto& entry : entries)
            entry->alive = false;
    }
    byType_.clear();
    typeOf_.clear();
}

} // namespace tribolan
