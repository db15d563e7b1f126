// Writes small map, tileset and spriteset files field by field, so each test
// states exactly the bytes it feeds the loaders. Every helper appends to the
// same byte vector; the format helpers take the header fields as arguments
// with the values of a well-formed file as defaults.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

class FileBuilder {
public:
    std::vector<uint8_t> bytes;

    FileBuilder& U8(int v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    FileBuilder& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    FileBuilder& U32(uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
    FileBuilder& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    FileBuilder& Raw(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    FileBuilder& Raw(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    FileBuilder& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // 16-bit length and the text, no terminator.
    FileBuilder& Str(const std::string& text) { return U16(static_cast<int>(text.size())).Raw(text); }
    // count pixels (r, g, b, a) with r counting up from seed, so images differ.
    FileBuilder& Pixels(int count, int seed) {
        for (int i = 0; i < count; ++i) U8(seed + i).U8(seed * 3).U8(i * 7).U8(255);
        return *this;
    }
    size_t Size() const { return bytes.size(); }

    // .rts header (256 bytes).
    FileBuilder& TilesetHeader(int num_tiles, int width, int height, int has_obstructions = 1, int version = 1,
                               int bpp = 32, const std::string& signature = ".rts") {
        Raw(signature).U16(version).U16(num_tiles).U16(width).U16(height).U16(bpp).U8(0).U8(has_obstructions);
        return Zeros(240);
    }
    // One 32-byte tile block and the name bytes that follow it.
    FileBuilder& TileBlock(const std::string& name, int num_segments = 0, int obstruction_type = 2, int animated = 0,
                           int next_tile = 0, int delay = 0, int tile_flag = 0) {
        U8(0).U8(animated).U16(next_tile).U16(delay).U8(0).U8(obstruction_type).U16(num_segments);
        U16(static_cast<int>(name.size())).U8(tile_flag).Zeros(19);
        return Raw(name);
    }
    FileBuilder& TileSegment(int x1, int y1, int x2, int y2) { return U16(x1).U16(y1).U16(x2).U16(y2); }
    // A well-formed tileset as its writer lays it out: tile i is named "t<i>"
    // and has i segments.
    FileBuilder& Tileset(int num_tiles, int width = 2, int height = 2) {
        TilesetHeader(num_tiles, width, height);
        for (int i = 0; i < num_tiles; ++i) Pixels(width * height, i * 16);
        for (int i = 0; i < num_tiles; ++i) {
            TileBlock("t" + std::to_string(i), i, 2, i % 2, (i + 1) % num_tiles, i * 3, i % 2);
            for (int s = 0; s < i; ++s) TileSegment(s, s + 1, s + 2, s + 3);
        }
        return *this;
    }

    // .rmp header (256 bytes).
    FileBuilder& MapHeader(int num_layers, int num_entities = 0, int num_zones = 0, int num_strings = 9,
                           int start_x = 0, int start_y = 0, int start_layer = 0, int start_direction = 0,
                           int repeat = 0, int version = 1, const std::string& signature = ".rmp") {
        Raw(signature).U16(version).U8(0).U8(num_layers).U8(0).U16(num_entities).U16(start_x).U16(start_y);
        U8(start_layer).U8(start_direction).U16(num_strings).U16(num_zones).U8(repeat);
        return Zeros(234);
    }
    // The nine strings of a version 1 map in file order.
    FileBuilder& MapStrings(const std::string& tileset = "", const std::string& music = "") {
        Str(tileset).Str(music).Str("");
        for (const char* s : {"entry", "exit", "north", "east", "south", "west"}) Str(s);
        return *this;
    }
    // A layer record: every cell holds tile, and num_segments segments follow.
    FileBuilder& Layer(int width, int height, int tile = 0, const std::string& name = "layer", int flags = 0,
                       int num_segments = 0, int reflective = 0) {
        U16(width).U16(height).U16(flags).F32(1.0f).F32(1.0f).F32(0.0f).F32(0.0f).U32(num_segments);
        U8(reflective).Zeros(3).Str(name);
        for (int i = 0; i < width * height; ++i) U16(tile);
        for (int s = 0; s < num_segments; ++s) U32(s).U32(s + 1).U32(s + 2).U32(s + 3);
        return *this;
    }
    FileBuilder& EntityHeader(int x, int y, int layer, int kind) { return U16(x).U16(y).U16(layer).U16(kind).Zeros(8); }
    FileBuilder& PersonBody(const std::string& name, const std::string& spriteset, int num_scripts = 5) {
        Str(name).Str(spriteset).U16(num_scripts);
        for (int i = 0; i < num_scripts; ++i) Str("script" + std::to_string(i));
        return Zeros(16);
    }
    FileBuilder& Zone(int x1, int y1, int x2, int y2, int layer, int steps, const std::string& script) {
        return U16(x1).U16(y1).U16(x2).U16(y2).U16(layer).U16(steps).Zeros(4).Str(script);
    }

    // .rss header (128 bytes).
    FileBuilder& SpritesetHeader(int version, int num_images, int width, int height, int num_directions,
                                 int bx1 = 0, int by1 = 0, int bx2 = 0, int by2 = 0,
                                 const std::string& signature = ".rss") {
        Raw(signature).U16(version).U16(num_images).U16(width).U16(height).U16(num_directions);
        return U16(bx1).U16(by1).U16(bx2).U16(by2).Zeros(106);
    }
    // A version 3 direction record with its name and (index, delay) frames.
    FileBuilder& V3Direction(const std::string& name, const std::vector<std::pair<int, int>>& frames) {
        U16(static_cast<int>(frames.size())).Zeros(6).U16(static_cast<int>(name.size()) + 1).Raw(name).U8(0);
        for (const auto& f : frames) U16(f.first).U16(f.second).Zeros(4);
        return *this;
    }
};
