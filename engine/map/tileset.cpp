/*
 * Converts a tileset between its in-memory tiles and a binary layout, and grows it with blank
 * tiles. The layout is a 256-byte header, then the pixels of every tile, then for each tile a
 * 32-byte block followed by its name and obstruction data. Read and Encode are mirror images of
 * that layout, so a change to one needs the same change in the other. Write and Save both go
 * through Encode. Read fills local tiles and touches the members only once everything has parsed,
 * while AppendTiles works in place and shrinks the vector back when it fails.
 */
#include "engine/map/tileset.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/map/binary_reader.h"
#include "engine/map/binary_writer.h"

namespace {
constexpr int kHeaderSize = 256;
constexpr int kBlockSize = 32;
constexpr uint8_t kMaskObstruction = 1;
constexpr uint8_t kSegmentObstruction = 2;

// Always returns false, so Read can report the tile and bail out in a single return statement.
bool TooShort(int tile) {
    printf("Tileset file is too short for tile %d...\n", tile);
    return false;
}
}  // namespace

CTile::CTile(int width, int height) : image(width, height) {
    // An image without pixels is left as it is; AppendTiles tests IsValid afterwards and undoes
    // its work.
    if (!image.IsValid()) return;
    PixelRGBA* pixels = image.GetPixels();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) pixels[i] = PixelRGBA{0, 0, 0, 255};
}

bool CTileset::Read(IFile& file) {
    try {
        BinaryReader reader(file);
        uint8_t header[kHeaderSize];
        if (!reader.ReadBytes(header, kHeaderSize)) return false;

        const int version = GetU16(header + 4);
        const int num_tiles = GetU16(header + 6);
        const int width = GetU16(header + 8);
        const int height = GetU16(header + 10);
        const int bpp = GetU16(header + 12);
        const bool has_obstructions = header[15] != 0;
        if (std::memcmp(header, ".rts", 4) != 0) {
            printf("Invalid signature in tileset header...\n");
            return false;
        }
        if (version != 1) {
            printf("Invalid version in tileset header... [%d]\n", version);
            return false;
        }
        if (bpp != 32) {
            printf("Invalid tile_bpp in tileset header... [%d]\n", bpp);
            return false;
        }
        if (num_tiles == 0) {
            printf("Invalid number of tiles tileset header... [%d]\n", num_tiles);
            return false;
        }
        // The cast folds both bounds into one comparison: a width of 0 becomes -1, wraps to 65535
        // and is refused, while 4096 becomes 4095 and passes.
        if (static_cast<uint16_t>(width - 1) > kMaxTileSize - 1 ||
            static_cast<uint16_t>(height - 1) > kMaxTileSize - 1) {
            printf("Invalid tile size in tileset header... [%d x %d]\n", width, height);
            return false;
        }

        // Computed in 64 bits because the header controls the sizes. The length check comes before
        // the tile vector is created, so a short file claiming 65535 tiles is refused before
        // memory is taken for them.
        const uint64_t tile_bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
        if (!reader.Has(static_cast<uint64_t>(num_tiles), tile_bytes)) {
            printf("Tileset file is too short for %d tiles of %d x %d pixels...\n", num_tiles, width, height);
            return false;
        }

        std::vector<CTile> tiles(static_cast<size_t>(num_tiles));
        for (CTile& tile : tiles) {
            tile.image = CSurface(width, height);
            if (!tile.image.IsValid() || !reader.ReadBytes(tile.image.GetPixels(), tile_bytes)) return false;
        }

        // All images come before the first block, which is why the tiles are walked a second time
        // here.
        for (int i = 0; i < num_tiles; ++i) {
            CTile& tile = tiles[static_cast<size_t>(i)];
            uint8_t block[kBlockSize];
            if (!reader.ReadBytes(block, kBlockSize)) return TooShort(i);
            tile.animated = block[1] != 0;
            tile.next_tile = GetU16(block + 2);
            tile.delay = GetU16(block + 4);
            const uint8_t obstruction_type = block[7];
            const int num_segments = GetU16(block + 8);
            const int name_length = GetU16(block + 10);
            tile.tile_flag = block[12] != 0;
            if (!reader.ReadText(static_cast<uint64_t>(name_length), tile.name)) return TooShort(i);
            // Without the header flag nothing follows the name, so the type and segment count in
            // the block are ignored and the next block starts right here.
            if (!has_obstructions) continue;
            // The mask takes one byte per pixel, 256 bytes for a 16 x 16 tile. It has to be
            // stepped over or the next tile's block would be read from the middle of it. Such a
            // tile ends up with no segments, and Encode later writes it as a segment tile with a
            // count of 0.
            if (obstruction_type == kMaskObstruction) {
                // A per-pixel mask is consumed but not kept.
                if (!reader.Skip(static_cast<uint64_t>(width) * static_cast<uint64_t>(height))) return TooShort(i);
            } else if (obstruction_type == kSegmentObstruction) {
                if (!reader.Has(static_cast<uint64_t>(num_segments), 8)) return TooShort(i);
                for (int s = 0; s < num_segments; ++s) {
                    uint8_t record[8];
                    if (!reader.ReadBytes(record, 8)) return TooShort(i);
                    tile.obstruction.AppendSegment(
                        Segment{GetU16(record), GetU16(record + 2), GetU16(record + 4), GetU16(record + 6)});
                }
            }
        }

        // Nothing below can fail, so size and tiles change together and every earlier return
        // leaves the old tileset intact.
        tile_width_ = width;
        tile_height_ = height;
        tiles_ = std::move(tiles);
        return true;
    } catch (const std::bad_alloc&) {
        printf("Out of memory reading tileset...\n");
        return false;
    }
}

void CTileset::Encode(BinaryWriter& writer) const {
    // These checks match the limits Read enforces on the tile count and tile size, so a file that
    // Read would turn down is not produced.
    if (tiles_.empty()) {
        writer.Fail("a tileset needs at least one tile");
        return;
    }
    if (tiles_.size() > kMaxTiles) {
        writer.Fail("a tileset file holds at most 65535 tiles");
        return;
    }
    if (tile_width_ < 1 || tile_width_ > kMaxTileSize || tile_height_ < 1 || tile_height_ > kMaxTileSize) {
        writer.Fail("the tile size must be 1 to 4096 pixels");
        return;
    }
    writer.Bytes(".rts", 4);
    writer.U16(1);
    writer.U16(static_cast<int64_t>(tiles_.size()));
    writer.U16(tile_width_);
    writer.U16(tile_height_);
    writer.U16(32);
    writer.U8(0);
    writer.U8(1);  // has_obstructions
    // Pads the header to its full size: the fields above take 16 bytes, and 16 + 240 = 256.
    writer.Zeros(240);

    const size_t tile_bytes = static_cast<size_t>(tile_width_) * static_cast<size_t>(tile_height_) * 4;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const CSurface& image = tiles_[i].image;
        // Read derives the length of every image from the one tile size in the header, so a single
        // image of another size would shift all data after it. It would also make the byte count
        // below wrong for this image's buffer.
        if (image.GetWidth() != tile_width_ || image.GetHeight() != tile_height_) {
            writer.Fail("the image of tile " + std::to_string(i) + " is not of the tile size");
            return;
        }
        writer.Bytes(image.GetPixels(), tile_bytes);
    }

    for (const CTile& tile : tiles_) {
        // The same length goes into the block and into the byte count of the name, which keeps the
        // reader aligned on what follows.
        const size_t name_length = StoredLength(tile.name);
        writer.U8(0);
        writer.U8(tile.animated ? 1 : 0);
        writer.U16(tile.next_tile);
        writer.U16(tile.delay);
        writer.U8(0);
        writer.U8(kSegmentObstruction);
        writer.U16(tile.obstruction.GetNumSegments());
        writer.U16(static_cast<int64_t>(name_length));
        writer.U8(tile.tile_flag ? 1 : 0);
        // The block's fields take 13 bytes, and 13 + 19 = 32, the size Read expects.
        writer.Zeros(19);
        writer.Bytes(tile.name.data(), name_length);
        for (const Segment& s : tile.obstruction.GetSegments()) {
            writer.U16(s.x1);
            writer.U16(s.y1);
            writer.U16(s.x2);
            writer.U16(s.y2);
        }
        if (!writer.IsOk()) return;
    }
}

bool CTileset::Write(IFile& file) const {
    auto encode = [this](BinaryWriter& writer) { Encode(writer); };
    std::string error;
    // A trial run without a file finds any encoding error before the first byte reaches the real
    // one. Encode therefore runs twice and must give the same result both times.
    if (!RunEncoder(nullptr, encode, &error)) {
        printf("Could not write tileset: %s\n", error.c_str());
        return false;
    }
    return RunEncoder(&file, encode, &error);
}

bool CTileset::Save(IFileSystem& file_system, const char* path) const {
    return SaveWithWriter(file_system, path, [this](BinaryWriter& writer) { Encode(writer); });
}

bool CTileset::SetTileSize(int width, int height) {
    // The size is fixed while tiles exist because their images already have it, and Encode refuses
    // a mismatch.
    if (!tiles_.empty() || width < 1 || height < 1 || width > kMaxTileSize || height > kMaxTileSize) return false;
    tile_width_ = width;
    tile_height_ = height;
    return true;
}

bool CTileset::AppendTiles(int count) {
    // Subtracting from the limit avoids the overflow that adding a huge count to the current
    // number could cause. With 65000 tiles present, 535 more are accepted and 536 are not.
    if (count < 0 || count > kMaxTiles - GetNumTiles()) return false;
    const size_t old_size = tiles_.size();
    try {
        // Reserving up front means the loop never reallocates, but this call itself may move the
        // tiles, so references obtained from GetTile before it must not be used afterwards.
        tiles_.reserve(old_size + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            tiles_.emplace_back(tile_width_, tile_height_);
            if (!tiles_.back().image.IsValid()) {
                tiles_.resize(old_size);
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        // Reached when the reserve or a tile's construction runs out of memory. Shrinking to the
        // old size drops the tiles added so far, and does nothing if the reserve itself failed.
        tiles_.resize(old_size);
        return false;
    }
    return true;
}
