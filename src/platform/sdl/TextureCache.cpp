/*
 * Keeps entries in a list ordered by last use, with an index from key to list node, and evicts
 * from the back when bytes_ exceeds the budget. find and insert put an entry at the front and
 * stamp it with the current frame; since frames only count up, the back also holds the oldest
 * stamp. A texture is destroyed when the last shared pointer to its entry goes.
 */
#include "platform/sdl/TextureCache.h"

#include <SDL.h>

namespace tribolan {
namespace {
/// What a failure marker or a tiny texture counts for, so that many of them are bounded too.
constexpr size_t kEntryOverhead = 256;
} // namespace

TextureCache::Entry::~Entry() {
    if (texture) SDL_DestroyTexture(texture);
}

TextureCache::TextureCache(size_t budgetBytes) : budget_(budgetBytes) {}

TextureCache::~TextureCache() {
    clear();
}

TextureCache::EntryPtr TextureCache::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    EntryPtr entry = *it->second;
    touch(*entry);
    return entry;
}

TextureCache::EntryPtr TextureCache::insert(const std::string& key, SDL_Texture* texture,
                                            bool opaque) {
    // An old entry must leave first, or its list node and bytes would remain with no index leading
    // to them.
    erase(key);
    auto entry = std::make_shared<Entry>();
    entry->texture = texture;
    entry->opaque = texture && opaque;
    entry->id = ++insertions_;
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &entry->width, &entry->height);
    }
    // A 100 x 50 texture with a 20-character key counts 20000 + 20 + 256 = 20276 bytes.
    entry->bytes = static_cast<size_t>(entry->width) * static_cast<size_t>(entry->height) * 4 +
                   key.size() + kEntryOverhead;
    entry->lastFrame = frame_;
    entry->key = key;
    order_.push_front(entry);
    entry->position = order_.begin();
    index_[key] = order_.begin();
    bytes_ += entry->bytes;
    trim();
    return entry;
}

void TextureCache::touch(Entry& entry) {
    entry.lastFrame = frame_;
    // splice relinks the node without invalidating iterators, so index_ and position stay right.
    if (entry.position != order_.begin()) order_.splice(order_.begin(), order_, entry.position);
}

void TextureCache::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it != index_.end()) eraseAt(it->second);
}

void TextureCache::clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
}

void TextureCache::setBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    trim();
}

void TextureCache::trim() {
    while (bytes_ > budget_ && !order_.empty()) {
        auto oldest = std::prev(order_.end());
        if ((*oldest)->lastFrame >= frame_) break; // everything left is in use this frame
        eraseAt(oldest);
    }
}

void TextureCache::eraseAt(std::list<EntryPtr>::iterator it) {
    // This copy keeps the entry and its key alive until both containers have let go of it.
    EntryPtr entry = *it;
    bytes_ -= entry->bytes;
    index_.erase(entry->key);
    order_.erase(it);
}

} // namespace tribolan
