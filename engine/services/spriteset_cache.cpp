/*
 * Shares loaded spritesets by key and counts their users. The cache holds one reference per entry,
 * however many users there are, and gives it up at the last Release or in its destructor.
 */
#include "engine/services/spriteset_cache.h"

#include "engine/map/spriteset_resource.h"

SpritesetCache::~SpritesetCache() {
    for (Entry& entry : entries_) entry.spriteset->Release();
}

SpritesetResource* SpritesetCache::Acquire(const std::string& key, const Loader& load) {
    for (Entry& entry : entries_) {
        if (entry.key == key) {
            ++entry.count;
            return entry.spriteset;
        }
    }
    SpritesetResource* spriteset = load();
    if (spriteset != nullptr) entries_.push_back(Entry{key, 1, spriteset});
    return spriteset;
}

void SpritesetCache::Release(SpritesetResource* spriteset) {
    if (spriteset == nullptr) return;
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->spriteset != spriteset) continue;
        if (--entry->count == 0) {
            // Erasing invalidates the iterator, so the loop must not continue past this point.
            entries_.erase(entry);
            spriteset->Release();
        }
        return;
    }
    // A spriteset the cache does not hold just loses one reference.
    spriteset->Release();
}
