#pragma once
// TextureCache: the renderer's rasterised pictures (shapes, SVG, text lines, bitmaps),
// keyed by a string that says what was rasterised and at which pixel size. It is
// bounded by the bytes of its textures: past the budget the least recently used
// entries are destroyed, but never one drawn in the current frame, so a frame that
// needs more than the budget still draws whole. An entry may hold no texture: it then
// remembers that rasterising failed, so a bad picture is not retried every frame.
//
// Entries are shared_ptr owned by the cache only; the renderer keeps weak_ptrs to
// them, which expire when an entry is evicted. The SDL_Renderer must outlive the cache.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace tribolan {

class TextureCache {
public:
    struct Entry {
        Entry() = default;
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        SDL_Texture* texture = nullptr; ///< nullptr: rasterising failed
        int width = 0;                  ///< pixels
        int height = 0;
        size_t bytes = 0;
        bool opaque = false; ///< every pixel fully opaque: may be copied without blending
        uint64_t id = 0;     ///< never reused, so a new picture is told from an old one
        uint64_t lastFrame = 0;
        std::string key;
        std::list<std::shared_ptr<Entry>>::iterator position;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    static constexpr size_t kDefaultBudget = size_t{192} << 20; ///< 192 MiB

    explicit TextureCache(size_t budgetBytes = kDefaultBudget);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Starts a frame: entries used from now on are the current frame's.
    void beginFrame() { ++frame_; }
    uint64_t frame() const { return frame_; }

    /// The entry of a key (marked used), or nullptr.
    EntryPtr find(const std::string& key);
    /// Takes ownership of a texture (nullptr: a failure marker) and returns its entry,
    /// replacing any entry of that key. May evict older entries.
    EntryPtr insert(const std::string& key, SDL_Texture* texture, bool opaque = false);
    /// Marks an entry used in this frame.
    void touch(Entry& entry);
    void erase(const std::string& key);
    void clear();

    size_t size() const { return index_.size(); }
    size_t bytes() const { return bytes_; }
    size_t budget() const { return budget_; }
    void setBudget(size_t budgetBytes);
    /// Textures made since the cache was created (a busy frame that changed nothing adds none).
    uint64_t insertions() const { return insertions_; }

private:
    void trim();
    void eraseAt(std::list<EntryPtr>::iterator it);

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t frame_ = 1;
    uint64_t insertions_ = 0;
    std::list<EntryPtr> order_; ///< front: most recently used
    std::unordered_map<std::string, std::list<EntryPtr>::iterator> index_;
};

} // namespace tribolan
