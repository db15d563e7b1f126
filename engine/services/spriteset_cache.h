// Spritesets shared by path: acquiring a path that is already loaded returns
// the same resource, and the resource is freed when every acquisition has
// been released. Entries keep their insertion order.
#pragma once

#include <functional>
#include <string>
#include <vector>

class SpritesetResource;

class SpritesetCache {
public:
    // Reads the file into a new resource, nullptr on failure.
    using Loader = std::function<SpritesetResource*()>;

    SpritesetCache() = default;
    ~SpritesetCache();  // frees what is still cached
    SpritesetCache(const SpritesetCache&) = delete;
    SpritesetCache& operator=(const SpritesetCache&) = delete;

    // key identifies the file (byte for byte); load is called only when no
    // entry has that key. nullptr when loading fails (nothing is cached).
    SpritesetResource* Acquire(const std::string& key, const Loader& load);

    // Gives one acquisition back; the last one frees the resource. A resource
    // that was never acquired here is freed at once.
    void Release(SpritesetResource* spriteset);

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        int count;
        SpritesetResource* spriteset;
    };
    std::vector<Entry> entries_;
};
