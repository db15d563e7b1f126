// The tiles a map's layers are drawn from: equally sized images with an
// animation link, a name and obstruction segments each. Read from and written
// to .rts files, and embedded in map files that name no external tileset.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "engine/map/obstruction_map.h"
#include "engine/storage/file_system.h"

class BinaryWriter;

// The most tiles a tileset file (and a layer's 16-bit tile index) can hold.
constexpr int kMaxTiles = 65535;
// The largest tile width or height a tileset file accepts.
constexpr int kMaxTileSize = 4096;

struct CTile {
    CTile() = default;
    // Opaque black, not animated, next tile 0, delay 0, no name, no segments.
    // The image is invalid when its pixels could not be allocated.
    CTile(int width, int height);

    CSurface image;
    bool animated = false;
    // Kept only to be written back.
    bool tile_flag = false;
    int next_tile = 0;
    // An animated tile stays for delay + 1 world updates.
    int delay = 0;
    std::string name;
    CObstructionMap obstruction;
};

class CTileset {
public:
    int GetTileWidth() const { return tile_width_; }
    int GetTileHeight() const { return tile_height_; }
    int GetNumTiles() const { return static_cast<int>(tiles_.size()); }
    bool IsValidTile(int index) const { return index >= 0 && index < GetNumTiles(); }
    // index must be valid.
    CTile& GetTile(int index) { return tiles_[static_cast<size_t>(index)]; }
    const CTile& GetTile(int index) const { return tiles_[static_cast<size_t>(index)]; }

    // Replaces the whole tileset with the one at the file's current position.
    // A failure prints its reason to standard output and leaves the tileset
    // as it was.
    bool Read(IFile& file);
    // Writes the tileset at the file's current position. Refuses (writing
    // nothing) a tileset its reader would reject or a value that does not fit
    // its field.
    bool Write(IFile& file) const;
    // Opens path for writing on the file system and writes the tileset there.
    bool Save(IFileSystem& file_system, const char* path) const;
    // The file layout, for a container format that embeds a tileset.
    void Encode(BinaryWriter& writer) const;

    // Appends count new tiles of the tile size. Fails, changing nothing, for
    // a negative count, when the tileset would hold more than kMaxTiles tiles
    // or when memory runs out.
    bool AppendTiles(int count);
    void Clear() { tiles_.clear(); }
    // The tile size of an empty tileset (1 to kMaxTileSize each); fails,
    // changing nothing, while the tileset holds tiles or for a size out of range.
    bool SetTileSize(int width, int height);

private:
    int tile_width_ = 16;
    int tile_height_ = 16;
    std::vector<CTile> tiles_;
};
