// Writes the seed corpus of the fuzz targets: small well-formed files that
// reach each branch of the loaders and readers. Run by hand when a format
// changes:
//   make_fuzz_seeds tests/fuzz/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "tests/animation/flic_builder.h"
#include "tests/animation/mng_builder.h"
#include "tests/map/fixture_builder.h"

namespace {
bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

void V2Direction(FileBuilder& f, const std::vector<int>& seeds) {
    f.U16(static_cast<int>(seeds.size())).Zeros(62);
    for (size_t i = 0; i < seeds.size(); ++i) f.U16(1).U16(1).U16(4).Zeros(26).Pixels(1, seeds[i]);
}

// Every chunk type in a 6 × 4 FLC of three frames and its ring frame, and a
// small FLI.
bool WriteFlicSeeds(const std::string& folder) {
    using namespace flic_test;
    const Bytes palette = ColorChunk(kColor256, {{0, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}}});
    const Bytes run = Chunk(kByteRun, {1, 6, 1, /**/ 1, 0xFA, 0, 1, 2, 3, 0, 1, /**/ 1, 6, 2, /**/ 2, 3, 3, 3, 0});
    const Bytes byte_delta = Chunk(kByteDelta, {1, 0, 2, 0, 2, 1, 2, 3, 2, 0, 0xFE, 1, /**/ 1, 4, 0xFF, 2});
    const Bytes word_delta =
        Chunk(kWordDelta, {2, 0, 0xFF, 0xFF, 0x01, 0x80, 1, 0, 1, 2, 3, 1, 2, 0, /**/ 1, 0, 2, 0xFF, 2, 3});
    FlicHeader header;
    header.width = 6;
    header.height = 4;
    header.frame_count = 3;
    const Bytes flc = FlicFile(header, {Frame({palette, run}), Frame({byte_delta, word_delta}),
                                        Frame({ColorChunk(kColor64, {{1, {{63, 0, 0}}}}), Chunk(kBlack, {})}),
                                        Frame({Chunk(kLiteral, Bytes(24, 2))})});
    FlicHeader fli;
    fli.fli = true;
    fli.width = 2;
    fli.height = 2;
    const Bytes fli_file = FlicFile(fli, {Frame({palette, Chunk(kLiteral, {0, 1, 2, 3})}), LiteralFrame({3, 2, 1, 0})});
    return WriteSeed(folder + "/chunks.flc", flc) && WriteSeed(folder + "/small.fli", fli_file);
}

// The first byte picks .mng (even) or .jng (odd), as mng_fuzzer reads it.
bool WriteMngSeeds(const std::string& folder) {
    using namespace mng_test;
    const PixelRGBA red = {255, 0, 0, 255}, blue = {0, 0, 255, 128};
    const Bytes frames = Concat({Bytes{0}, kMngSignature, Mhdr(3, 2, 100, 2, 2), PngImage(3, 2, {6, red}),
                                 Chunk("FRAM", {1, 0, 2, 0, 0, 0, 0, 0, 0, 5}), PngImage(3, 2, {6, blue}),
                                 Chunk("MEND", {})});
    const Bytes loop = Concat({Bytes{0}, kMngSignature, Mhdr(2, 2, 10), Chunk("LOOP", {0, 0, 0, 0, 3}),
                               PngImage(2, 2, {4, red}), Chunk("ENDL", {0}), Chunk("MEND", {})});
    return WriteSeed(folder + "/two_frames.mng", frames) && WriteSeed(folder + "/loop.mng", loop);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;

    FileBuilder tiles;
    tiles.Tileset(3);
    ok &= WriteSeed(root + "/tileset/segments.rts", tiles.bytes);
    FileBuilder masks;
    masks.TilesetHeader(2, 2, 2).Pixels(8, 0).TileBlock("m", 0, 1).Zeros(4).TileBlock("n", 1, 2).TileSegment(0, 0, 1, 1);
    ok &= WriteSeed(root + "/tileset/mask.rts", masks.bytes);
    FileBuilder bare;
    bare.TilesetHeader(1, 1, 1, 0).Pixels(1, 0).TileBlock("", 3, 2);
    ok &= WriteSeed(root + "/tileset/no_obstructions.rts", bare.bytes);

    FileBuilder embedded;
    embedded.MapHeader(2, 3, 1, 9, 8, 8, 1, 2, 1).MapStrings("", "music.ogg");
    embedded.Layer(2, 2, 1, "ground", 2, 1, 1).Layer(1, 1, 0, "top", 1);
    embedded.EntityHeader(1, 2, 1, 1).PersonBody("p", "p.rss").EntityHeader(3, 4, 0, 2).Str("t");
    embedded.EntityHeader(0, 0, 0, 9);
    embedded.Zone(4, 4, 1, 1, 1, 2, "z").Tileset(2);
    ok &= WriteSeed(root + "/map/embedded.rmp", embedded.bytes);
    FileBuilder external;
    external.MapHeader(1, 1, 0, 5).Str("t.rts").Str("").Str("").Str("in").Str("out").Layer(2, 1, 2);
    external.EntityHeader(0, 0, 0, 1).PersonBody("q", "q.rss", 6);
    ok &= WriteSeed(root + "/map/external.rmp", external.bytes);
    FileBuilder three;
    three.MapHeader(1, 0, 0, 3).Str("").Str("").Str("").Layer(1, 1).Tileset(1);
    ok &= WriteSeed(root + "/map/three_strings.rmp", three.bytes);

    FileBuilder v1;
    v1.SpritesetHeader(1, 0, 1, 1, 0, 0, 0, 5, 5);
    for (int i = 0; i < 64; ++i) v1.Pixels(1, i);
    ok &= WriteSeed(root + "/spriteset/v1.rss", v1.bytes);
    FileBuilder v2;
    v2.SpritesetHeader(2, 0, 1, 1, 9);
    for (int d = 0; d < 9; ++d) V2Direction(v2, {d % 2, 7});
    ok &= WriteSeed(root + "/spriteset/v2.rss", v2.bytes);
    FileBuilder v3;
    v3.SpritesetHeader(3, 2, 2, 1, 2, 0, 0, 1, 0).Pixels(2, 1).Pixels(2, 2);
    v3.V3Direction("north", {{0, 8}, {1, 8}}).V3Direction("south", {{1, 3}});
    ok &= WriteSeed(root + "/spriteset/v3.rss", v3.bytes);

    ok &= WriteFlicSeeds(root + "/flic");
    ok &= WriteMngSeeds(root + "/mng");

    if (!ok) std::fprintf(stderr, "could not write the seeds under %s\n", root.c_str());
    return ok ? 0 : 1;
}
