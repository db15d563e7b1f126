// talvek-map import of what maps cannot hold as Tiled draws it: small maps
// written by the test (flipped cells, tinted and translucent layers in
// groups, tiles larger than the grid, animations, infinite maps, templates),
// imported by the real tool, loaded by the engine's map reader and drawn
// from its layers and tiles (and once by the real engine in a test game);
// the picture must equal, pixel by pixel, the one the test draws itself from
// the tile images the way Tiled draws the map.
// Every imported map exports and imports again to the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/graphics/image_file.h"
#include "engine/map/map.h"
#include "engine/storage/default_file_system.h"
#include "tests/support/engine_run.h"
#include "tests/tools/tiled_test_support.h"

namespace fs = std::filesystem;

namespace {

using tiled_test::Encoded;
using tiled_test::Read;
using tiled_test::RunTool;
using tiled_test::Write;

constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

// A tile whose every pixel differs from the others, so that any turn shows:
// red and green follow the position, blue names the tile; tile 3 of the
// small sheet is half translucent.
CSurface PatternTile(int width, int height, int id) {
    CSurface tile(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.GetPixels()[y * width + x] =
                PixelRGBA{static_cast<uint8_t>(x * 29 + 3), static_cast<uint8_t>(y * 13 + 7), static_cast<uint8_t>(40 * id + 10),
                          static_cast<uint8_t>(id == 3 && x < width / 2 ? 128 : 255)};
    return tile;
}

// Tiles of width x height side by side in one row, as a sheet image.
void WriteSheet(const fs::path& path, int width, int height, int count, int first_id) {
    CSurface sheet(width * count, height);
    for (int i = 0; i < count; ++i) {
        CSurface tile = PatternTile(width, height, first_id + i);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sheet.GetPixels()[y * sheet.GetWidth() + i * width + x] = tile.GetPixel(x, y);
    }
    ASSERT_TRUE(WriteImageFile(sheet, path.string()));
}

std::string Ids(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t id : gids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return "[" + out + "]";
}

// ---- Drawing --------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<PixelRGBA> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, PixelRGBA{0, 0, 0, 0}) {}
    // Source over destination, in whole numbers.
    void Put(int x, int y, PixelRGBA src) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        PixelRGBA& dst = pixels[static_cast<size_t>(y) * width + x];
        const int a = src.alpha;
        auto mix = [a](int s, int d) { return static_cast<uint8_t>((s * a + d * (255 - a) + 127) / 255); };
        dst = PixelRGBA{mix(src.red, dst.red), mix(src.green, dst.green), mix(src.blue, dst.blue),
                        static_cast<uint8_t>(a + (dst.alpha * (255 - a) + 127) / 255)};
    }
};

// The imported map as the map engine lays it out: visible layers in order,
// each cell's tile at its place.
Picture DrawMap(const CMap& map) {
    const int tw = map.tileset.GetTileWidth(), th = map.tileset.GetTileHeight();
    Picture picture(map.layers[0].GetWidth() * tw, map.layers[0].GetHeight() * th);
    for (const CLayer& layer : map.layers) {
        if (!layer.visible) continue;
        for (int cy = 0; cy < layer.GetHeight(); ++cy)
            for (int cx = 0; cx < layer.GetWidth(); ++cx) {
                const CSurface& tile = map.tileset.GetTile(layer.GetTile(cx, cy)).image;
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x) picture.Put(cx * tw + x, cy * th + y, tile.GetPixel(x, y));
            }
    }
    return picture;
}

// One turn of an image at a time, in Tiled's order: swap the axes, then
// mirror left-right, then top-bottom.
CSurface Turned(const CSurface& image, uint32_t flags) {
    CSurface out = image;
    if (flags & D) {
        CSurface swapped(out.GetHeight(), out.GetWidth());
        for (int y = 0; y < out.GetHeight(); ++y)
            for (int x = 0; x < out.GetWidth(); ++x) swapped.GetPixels()[x * swapped.GetWidth() + y] = out.GetPixel(x, y);
        out = swapped;
    }
    CSurface mirrored = out;
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x) {
            const int from_x = (flags & H) ? out.GetWidth() - 1 - x : x;
            const int from_y = (flags & V) ? out.GetHeight() - 1 - y : y;
            mirrored.GetPixels()[y * out.GetWidth() + x] = out.GetPixel(from_x, from_y);
        }
    return mirrored;
}

struct TiledLayer {
    std::vector<uint32_t> gids;
    int width = 0;
    bool visible = true;
    std::array<double, 4> colour{1, 1, 1, 1};  // tint red, green, blue, alpha (times opacity)
    int offset_x = 0, offset_y = 0;            // in tiles
};

// The map as Tiled draws it: each layer's cells right-down, each tile at the
// bottom-left corner of its cell, turned by its flags and coloured by its
// layer.
// With replace, a layer's pixels are kept as they are, each overwriting what
// was drawn before: one layer's picture, to be drawn over others later.
Picture DrawTiled(const std::vector<TiledLayer>& layers, const std::function<CSurface(uint32_t)>& image_of, int tw, int th,
                  int width, int height, bool replace = false) {
    Picture picture(width * tw, height * th);
    for (const TiledLayer& layer : layers) {
        if (!layer.visible) continue;
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            const uint32_t gid = layer.gids[i];
            if (gid == 0) continue;
            const CSurface tile = Turned(image_of(gid & 0x0fffffff), gid);
            const int left = (static_cast<int>(i) % layer.width + layer.offset_x) * tw;
            const int bottom = (static_cast<int>(i) / layer.width + 1 + layer.offset_y) * th;
            for (int y = 0; y < tile.GetHeight(); ++y)
                for (int x = 0; x < tile.GetWidth(); ++x) {
                    PixelRGBA p = tile.GetPixel(x, y);
                    auto scale = [](uint8_t c, double f) { return static_cast<uint8_t>(std::lround(c * f)); };
                    p = PixelRGBA{scale(p.red, layer.colour[0]), scale(p.green, layer.colour[1]), scale(p.blue, layer.colour[2]),
                                  scale(p.alpha, layer.colour[3])};
                    const int at_x = left + x, at_y = bottom - tile.GetHeight() + y;
                    if (!replace) picture.Put(at_x, at_y, p);
                    else if (at_x >= 0 && at_y >= 0 && at_x < picture.width && at_y < picture.height)
                        picture.pixels[static_cast<size_t>(at_y) * picture.width + at_x] = p;
                }
        }
    }
    return picture;
}

void ExpectSamePicture(const Picture& got, const Picture& want) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int wrong = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const PixelRGBA a = got.pixels[static_cast<size_t>(y) * got.width + x];
            const PixelRGBA b = want.pixels[static_cast<size_t>(y) * got.width + x];
            if (a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(a.red) << "," << int(a.green) << ","
                                  << int(a.blue) << "," << int(a.alpha) << " where Tiled draws " << int(b.red) << ","
                                  << int(b.green) << "," << int(b.blue) << "," << int(b.alpha);
            }
        }
    EXPECT_EQ(wrong, 0);
}

class TiledBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tiled_bake_" + std::to_string(getpid()));
        fs::create_directories(folder);
        WriteSheet(folder / "small.png", 8, 8, 4, 0);  // ids 0-3
        WriteSheet(folder / "tall.png", 8, 16, 2, 4);  // ids 4-5
        ASSERT_TRUE(WriteImageFile(PatternTile(16, 16, 6), (folder / "big.png").string()));
        ASSERT_TRUE(WriteImageFile(PatternTile(12, 12, 6), (folder / "odd.png").string()));
    }
    void TearDown() override { fs::remove_all(folder); }

    // Imports, loads the result with the engine's reader, and checks that an
    // export imported again gives the same bytes.
    CMap Import(const std::string& name, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"import", (folder / name).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        last = RunTool(args);
        CMap map;
        EXPECT_EQ(last.exit_code, 0) << last.err;
        if (last.exit_code != 0) return map;
        const fs::path rmp = fs::path(folder / name).replace_extension(".rmp");
        EXPECT_TRUE(map.Load(GetHostFileSystem(), rmp.c_str()));
        const fs::path again = folder / ("again_" + fs::path(name).stem().string());
        fs::create_directories(again);
        ProcessResult exported = RunTool({"export", rmp.string(), "-o", (again / "map.tmj").string()});
        EXPECT_EQ(exported.exit_code, 0) << exported.err;
        ProcessResult imported = RunTool({"import", (again / "map.tmj").string(), "-o", (again / "map.rmp").string()});
        EXPECT_EQ(imported.exit_code, 0) << imported.err;
        EXPECT_EQ(Read(again / "map.rmp"), Read(rmp)) << name;
        EXPECT_EQ(Read(again / map.tileset_name), Read(folder / map.tileset_name)) << name;
        return map;
    }

    fs::path folder;
    ProcessResult last;
};

// The three tilesets of the drawing tests: the small sheet (gids 1-4), two
// tall tiles (gids 5-6) and a collection holding one 16x16 image (gid 13).
const char kTilesets[] = R"([
  {"firstgid": 1, "name": "small", "tilewidth": 8, "tileheight": 8, "tilecount": 4, "columns": 4, "image": "small.png",
   "imagewidth": 32, "imageheight": 8, "tiles": [
    {"id": 0, "objectgroup": {"objects": [{"id": 1, "x": 1, "y": 2, "polyline": [{"x": 0, "y": 0}, {"x": 4, "y": 0}]}]}}]},
  {"firstgid": 5, "name": "tall", "tilewidth": 8, "tileheight": 16, "tilecount": 2, "columns": 2, "image": "tall.png",
   "imagewidth": 16, "imageheight": 16, "tiles": [
    {"id": 0, "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 12, "width": 8, "height": 4}]}}]},
  {"firstgid": 10, "name": "pictures", "tilewidth": 16, "tileheight": 16, "tilecount": 1, "columns": 0,
   "tiles": [{"id": 3, "image": "big.png", "imagewidth": 16, "imageheight": 16}]}])";

CSurface ImageOf(uint32_t gid) {
    if (gid >= 1 && gid <= 4) return PatternTile(8, 8, static_cast<int>(gid) - 1);
    if (gid == 5 || gid == 6) return PatternTile(8, 16, static_cast<int>(gid) - 1);
    return PatternTile(16, 16, 6);
}

// The map of the drawing tests, 4x3 cells of 8x8 pixels, as Tiled JSON at
// path; its three drawn layers as Tiled draws them in *layers.
void WriteDrawnMap(const fs::path& path, std::vector<TiledLayer>* layers) {
    // 4x3 cells. Ground: tile 2 in all eight turns, tile 1 mirrored twice
    // (one tile for both), tile 4 (half translucent) turned.
    const std::vector<uint32_t> ground = {2, 2 | H, 2 | V, 2 | H | V, 2 | D, 2 | D | H, 2 | D | V, 2 | D | H | V,
                                          1 | H, 1 | H, 4 | D | H, 3};
    // Glass, in a group of half opacity and a tint, tinted itself, moved a
    // tile to the right by the group.
    const std::vector<uint32_t> glass = {1, 0, 2 | V, 0, 0, 3, 0, 4, 0, 0, 0, 0};
    // Trees: tall tiles standing on their cells (one mirrored upside down,
    // one turned), the 16x16 picture over two cells of the row above, and a
    // tall tile in the top row reaching above the map.
    const std::vector<uint32_t> trees = {5, 0, 0, 0, 6 | V, 13, 5 | D, 0, 0, 5, 6, 0};
    const std::string text = std::string(R"({"type": "map", "orientation": "orthogonal", "renderorder": "right-down",
 "width": 4, "height": 3, "tilewidth": 8, "tileheight": 8, "infinite": false, "tilesets": )") + kTilesets + R"(,
 "layers": [
  {"type": "tilelayer", "name": "ground", "width": 4, "height": 3, "opacity": 1, "visible": true,
   "encoding": "base64", "compression": "zstd", "data": ")" + Encoded(ground, "zstd") + R"("},
  {"type": "group", "name": "windows", "opacity": 0.5, "tintcolor": "#ff80c0", "offsetx": 8, "parallaxx": 0.5, "layers": [
    {"type": "tilelayer", "name": "glass", "width": 4, "height": 3, "opacity": 0.8, "tintcolor": "#c0ffffff", "parallaxx": 0.5,
     "encoding": "base64", "compression": "gzip", "data": ")" + Encoded(glass, "gzip") + R"("}]},
  {"type": "tilelayer", "name": "trees", "width": 4, "height": 3, "encoding": "base64", "data": ")" + Encoded(trees, "") + R"("},
  {"type": "tilelayer", "name": "gone", "width": 4, "height": 3, "opacity": 0, "data": )" + Ids(glass) + R"(}
 ]})";
    Write(path, text);
    TiledLayer g{ground, 4}, w{glass, 4}, t{trees, 4};
    // The layer's tint times the group's; alpha times both opacities.
    w.colour = {1, 128 / 255.0, 192 / 255.0, 0.5 * (192 / 255.0) * 0.8};
    w.offset_x = 1;
    *layers = {g, w, t};
}

TEST_F(TiledBakeTest, FlippedTintedTranslucentAndLargeCellsDrawAsTiledDrawsThem) {
    std::vector<TiledLayer> drawn;
    WriteDrawnMap(folder / "drawn.tmj", &drawn);
    const std::vector<uint32_t>& ground = drawn[0].gids;
    const std::vector<uint32_t>& glass = drawn[1].gids;
    const std::vector<uint32_t>& trees = drawn[2].gids;
    CMap map = Import("drawn.tmj");
    ASSERT_FALSE(map.layers.empty());

    std::vector<std::string> names;
    for (const CLayer& layer : map.layers) names.push_back(layer.name);
    // Cell (2, 1) of the trees shows three pieces over one another.
    EXPECT_EQ(names, (std::vector<std::string>{"ground", "glass", "trees", "trees (2)", "trees (3)", "gone"}));
    EXPECT_FALSE(map.layers[5].visible);  // fully transparent: hidden
    EXPECT_EQ(map.layers[5].GetTile(0, 0), 0);  // with its tiles as they are
    EXPECT_TRUE(map.layers[1].parallax);          // the group's factor times the layer's
    EXPECT_EQ(map.layers[1].parallax_x, 0.25f);
    EXPECT_EQ(map.layers[1].parallax_y, 1.0f);

    ExpectSamePicture(DrawMap(map), DrawTiled(drawn, ImageOf, 8, 8, 4, 3));

    // One tile for one tile and flags: both mirrored 1s share theirs, which
    // obstructs where the mirrored shape lies.
    const CLayer& ground_layer = map.layers[0];
    EXPECT_EQ(ground_layer.GetTile(0, 2), ground_layer.GetTile(1, 2));
    EXPECT_NE(ground_layer.GetTile(0, 2), 0);
    EXPECT_EQ(map.tileset.GetTile(ground_layer.GetTile(0, 2)).obstruction.GetSegments(), (std::vector<Segment>{{7, 2, 3, 2}}));
    // The tall tile's collision rectangle lies in its lower piece, on the
    // layer persons walk on.
    EXPECT_EQ(map.tileset.GetTile(map.layers[3].GetTile(1, 1)).obstruction.GetNumSegments(), 0);
    EXPECT_EQ(map.tileset.GetTile(map.layers[2].GetTile(1, 2)).obstruction.GetSegments(),
              (std::vector<Segment>{{0, 4, 8, 4}, {8, 4, 8, 8}, {8, 8, 0, 8}, {0, 8, 0, 4}}));

    // The XML form with CSV data draws the same.
    auto csv = [](const std::vector<uint32_t>& gids) {
        std::string out;
        for (uint32_t id : gids) out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    };
    Write(folder / "small.tsx", R"(<tileset name="small" tilewidth="8" tileheight="8" tilecount="4" columns="4">
 <image source="small.png" width="32" height="8"/>
 <tile id="0"><objectgroup><object id="1" x="1" y="2"><polyline points="0,0 4,0"/></object></objectgroup></tile>
</tileset>)");
    Write(folder / "drawn.tmx", R"(<map orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="small.tsx"/>
 <tileset firstgid="5" name="tall" tilewidth="8" tileheight="16" tilecount="2" columns="2">
  <image source="tall.png" width="16" height="16"/>
  <tile id="0"><objectgroup><object id="1" x="0" y="12" width="8" height="4"/></objectgroup></tile>
 </tileset>
 <tileset firstgid="10" name="pictures" tilewidth="16" tileheight="16" tilecount="1" columns="0">
  <tile id="3"><image source="big.png" width="16" height="16"/></tile>
 </tileset>
 <layer name="ground" width="4" height="3"><data encoding="csv">)" + csv(ground) + R"(</data></layer>
 <group name="windows" opacity="0.5" tintcolor="#ff80c0" offsetx="8" parallaxx="0.5">
  <layer name="glass" width="4" height="3" opacity="0.8" tintcolor="#c0ffffff" parallaxx="0.5"><data encoding="base64" compression="zlib">)" +
                                 Encoded(glass, "zlib") + R"(</data></layer>
 </group>
 <layer name="trees" width="4" height="3"><data>)" + [&] {
        std::string tiles;
        for (uint32_t id : trees) tiles += "<tile gid=\"" + std::to_string(id) + "\"/>";
        return tiles;
    }() + R"(</data></layer>
 <layer name="gone" width="4" height="3" opacity="0"><data encoding="csv">)" + csv(glass) + R"(</data></layer>
</map>)");
    ProcessResult xml = RunTool({"import", (folder / "drawn.tmx").string(), "-o", (folder / "xml/drawn.rmp").string()});
    ASSERT_EQ(xml.exit_code, 0) << xml.err;
    EXPECT_EQ(Read(folder / "xml/drawn.rmp"), Read(folder / "drawn.rmp"));
    EXPECT_EQ(Read(folder / "xml/drawn.rts"), Read(folder / "drawn.rts"));
}

// The imported map run by the real engine with its driver: the map engine
// draws the map's area as the driver draws Tiled's layers blitted one over
// another (the game compares the two screens, games/tiled_render).
TEST_F(TiledBakeTest, TheEngineDrawsTheImportedMapAsTiledDrawsIt) {
    std::vector<TiledLayer> drawn;
    WriteDrawnMap(folder / "drawn.tmj", &drawn);
    EngineRun engine({"tiled_render"});
    const fs::path game = fs::path(engine.path()) / "games" / "tiled_render";
    fs::create_directories(game / "maps");
    fs::create_directories(game / "images");
    ProcessResult made = RunTool({"import", (folder / "drawn.tmj").string(), "-o", (game / "maps" / "drawn.rmp").string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Picture layer = DrawTiled({drawn[i]}, ImageOf, 8, 8, 4, 3, true);
        const CSurface image(layer.width, layer.height, layer.pixels.data());
        ASSERT_TRUE(WriteImageFile(image, (game / "images" / ("layer" + std::to_string(i) + ".png")).string()));
    }
    EngineRunResult result = engine.Run({"-game", "tiled_render", "-parameters", std::to_string(drawn.size())}, "30000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    EXPECT_EQ(engine.LogEntries("tiled_render", "result.log"), (std::vector<std::string>{"32x24: ok", "done"}));
}

// Render orders other than right-down stack overlapping large tiles the
// other way round, as Tiled draws them.
TEST_F(TiledBakeTest, LargeTilesOverlapInTheMapsRenderOrder) {
    for (const char* order : {"right-up", "left-down"}) {
        const std::vector<uint32_t> trees = {0, 0, 0, 5, 13, 0, 0, 6, 0};
        Write(folder / "order.tmj", std::string(R"({"type": "map", "orientation": "orthogonal", "renderorder": ")") + order +
                                        R"(", "width": 3, "height": 3, "tilewidth": 8, "tileheight": 8, "tilesets": )" +
                                        kTilesets + R"(, "layers": [
  {"type": "tilelayer", "name": "trees", "width": 3, "height": 3, "data": )" + Ids(trees) + R"(}]})");
        CMap map = Import("order.tmj");
        ASSERT_FALSE(map.layers.empty()) << order;
        // Draw the Tiled picture in that order by listing the cells so.
        TiledLayer ordered;
        ordered.width = 3;
        ordered.gids.assign(9, 0);
        std::vector<TiledLayer> cells;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int y = std::string(order) == "right-up" ? 2 - r : r;
                const int x = std::string(order) == "left-down" ? 2 - c : c;
                TiledLayer one{std::vector<uint32_t>(9, 0), 3};
                one.gids[static_cast<size_t>(y * 3 + x)] = trees[static_cast<size_t>(y * 3 + x)];
                cells.push_back(one);
            }
        ExpectSamePicture(DrawMap(map), DrawTiled(cells, ImageOf, 8, 8, 3, 3));
    }
}

// A tileset's drawing offset of whole tiles moves its tiles by whole cells.
TEST_F(TiledBakeTest, TilesetOffsetsMoveTilesByWholeCells) {
    const std::vector<uint32_t> cells = {1, 2 | V, 0, 1, 0, 2, 0, 0, 1};
    Write(folder / "moved.tmj", std::string(R"({"type": "map", "width": 3, "height": 3, "tilewidth": 8, "tileheight": 8,
 "tilesets": [{"firstgid": 1, "name": "tall", "tilewidth": 8, "tileheight": 16, "tilecount": 2, "columns": 2,
   "image": "tall.png", "tileoffset": {"x": 8, "y": -8}}],
 "layers": [{"type": "tilelayer", "name": "l", "width": 3, "height": 3, "data": )") + Ids(cells) + R"(}]})");
    CMap map = Import("moved.tmj");
    ASSERT_FALSE(map.layers.empty());
    TiledLayer moved{cells, 3};
    moved.offset_x = 1, moved.offset_y = -1;
    ExpectSamePicture(DrawMap(map), DrawTiled({moved}, [](uint32_t gid) { return ImageOf(gid + 4); }, 8, 8, 3, 3));
}

TEST_F(TiledBakeTest, TilesThatDoNotFitTheGridAreRefusedWithBothSizes) {
    struct Case {
        const char* tileset;
        const char* message;
    } cases[] = {
        {R"({"firstgid": 1, "name": "odd", "tilewidth": 12, "tileheight": 12, "tilecount": 1, "columns": 0,
           "tiles": [{"id": 0, "image": "odd.png"}]})",
         "layer 'l' cell (1, 0) holds 'TILESET' 'odd' tile 0 of 12x12 pixels, which do not divide into the 8x8 grid"},
        {R"({"firstgid": 1, "name": "moved", "tilewidth": 8, "tileheight": 8, "tilecount": 4, "columns": 4,
           "image": "small.png", "tileoffset": {"x": 3, "y": 0}})",
         "whose tileset draws it offset by 3x0 pixels, which are not whole tiles of 8x8"},
        {R"({"firstgid": 1, "name": "scaled", "tilewidth": 8, "tileheight": 16, "tilecount": 2, "columns": 2,
           "image": "tall.png", "tilerendersize": "grid"})",
         "whose tileset draws its 8x16 pixels scaled to the 8x8 grid"},
    };
    for (const Case& test : cases) {
        Write(folder / "odd.tmj", std::string(R"({"type": "map", "width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
 "tilesets": [)") + test.tileset + R"(], "layers": [{"type": "tilelayer", "name": "l", "width": 2, "height": 1, "data": [0, 1]}]})");
        ProcessResult result = RunTool({"import", (folder / "odd.tmj").string()});
        EXPECT_EQ(result.exit_code, 1);
        std::string message = test.message;
        const size_t at = message.find("'TILESET'");
        if (at != std::string::npos) message.replace(at, 9, "'" + (folder / "odd.tmj").string() + "' tileset");
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

// Animations become rings of tiles; a tile in two animations, or shown on
// its own, gets a copy for each; a turned cell animates turned.
TEST_F(TiledBakeTest, AnimationsBecomeTileRingsAtTheGivenRate) {
    Write(folder / "anim.tmj", R"({"type": "map", "width": 4, "height": 1, "tilewidth": 8, "tileheight": 8,
 "tilesets": [{"firstgid": 1, "name": "small", "tilewidth": 8, "tileheight": 8, "tilecount": 4, "columns": 4,
   "image": "small.png", "tiles": [
    {"id": 0, "animation": [{"tileid": 0, "duration": 100}, {"tileid": 1, "duration": 50}]},
    {"id": 2, "animation": [{"tileid": 3, "duration": 100}, {"tileid": 1, "duration": 200}],
     "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 8, "y": 0}]}]}}]}],
 "layers": [{"type": "tilelayer", "name": "water", "width": 4, "height": 1, "data": [1, 3, 2147483649, 4]}]})");
    CMap map = Import("anim.tmj", {"--fps", "30"});
    ASSERT_FALSE(map.layers.empty());
    const CTileset& tiles = map.tileset;
    const CLayer& water = map.layers[0];
    auto same_pixels = [&](int tile, const CSurface& want) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const PixelRGBA a = tiles.GetTile(tile).image.GetPixel(x, y), b = want.GetPixel(x, y);
                if (a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha) return false;
            }
        return true;
    };
    // The ring a cell shows, as the tiles' pixels and delays in turn.
    auto ring = [&](int x, const std::vector<CSurface>& frames, const std::vector<int>& delays) {
        int tile = water.GetTile(x, 0);
        std::vector<int> seen;
        for (size_t k = 0; k < frames.size(); ++k) {
            EXPECT_TRUE(tiles.GetTile(tile).animated) << x << " " << k;
            EXPECT_TRUE(same_pixels(tile, frames[k])) << x << " " << k;
            EXPECT_EQ(tiles.GetTile(tile).delay, delays[k]) << x << " " << k;
            seen.push_back(tile);
            tile = tiles.GetTile(tile).next_tile;
        }
        EXPECT_EQ(tile, water.GetTile(x, 0)) << x;  // back to the start
        return seen;
    };
    // 100 ms at 30 a second is 3 updates (delay 2), 50 ms 2 (round), 200 ms 6.
    const std::vector<int> first = ring(0, {PatternTile(8, 8, 0), PatternTile(8, 8, 1)}, {2, 1});
    const std::vector<int> second = ring(1, {PatternTile(8, 8, 3), PatternTile(8, 8, 1)}, {2, 5});
    const std::vector<int> turned = ring(2, {Turned(PatternTile(8, 8, 0), H), Turned(PatternTile(8, 8, 1), H)}, {2, 1});
    EXPECT_EQ(first[0], 0);   // the animated tiles keep their own tiles
    EXPECT_EQ(second[0], 2);
    EXPECT_EQ(first[1], 1);   // tile 1 is free: it serves the first ring
    EXPECT_NE(second[1], 1);  // and is copied for the second
    EXPECT_EQ(water.GetTile(3, 0), 3);  // tile 3 stays as it is for its own cell
    EXPECT_FALSE(tiles.GetTile(3).animated);
    EXPECT_NE(turned[0], first[0]);
    // Every tile of a ring obstructs as the animated tile does.
    for (int tile : second) EXPECT_EQ(tiles.GetTile(tile).obstruction.GetSegments(), (std::vector<Segment>{{0, 0, 8, 0}}));
}

// Objects alone, templates, properties read by what they hold, and what is
// skipped with a warning that counts it (refused with --strict).
TEST_F(TiledBakeTest, ObjectsTemplatesAndPropertiesAsAuthorsWriteThem) {
    Write(folder / "guard.tx", R"(<template><object name="Guard" type="Person" width="0" height="0">
 <properties><property name="spriteset" value="guard.rss"/><property name="on_activate_talk" value="Talk();"/></properties>
</object></template>)");
    Write(folder / "door.tj", R"({"type": "template", "object": {"type": "trigger", "properties": [
 {"name": "script", "type": "string", "value": "Door();"}]}})");
    Write(folder / "objects.tmx", R"(<map orientation="orthogonal" width="5" height="4" tilewidth="8" tileheight="8">
 <properties>
  <property name="start_x" value="12"/><property name="start_y" type="float" value="20"/>
  <property name="start_direction" value="South"/><property name="repeat" value="true"/>
  <property name="weather" value="rain"/><property name="AutomappingRadius" type="int" value="2"/>
 </properties>
 <editorsettings><export target="x.json" format="json"/></editorsettings>
 <tileset firstgid="1" name="small" tilewidth="8" tileheight="8" tilecount="4" columns="4">
  <image source="small.png" width="32" height="8"/>
  <wangsets><wangset name="w" type="corner" tile="-1"/></wangsets>
  <tile id="1" probability="0.5"/>
 </tileset>
 <imagelayer name="sky"><image source="big.png"/></imagelayer>
 <objectgroup name="things" offsetx="4">
  <object id="3" template="guard.tx" x="10" y="6"><properties><property name="on_activate_talk" value="Hello();"/></properties></object>
  <object id="4" template="door.tj" x="20" y="4"/>
  <object id="5" type="Effect" x="1" y="1"/>
  <object id="6" type="Effect" x="2" y="1"/>
  <object id="7" gid="1" x="0" y="8" width="8" height="8"/>
  <object id="8" x="0" y="0" width="30" height="10"><text>Hi</text></object>
  <object id="9" type="obstruction" x="0" y="0" width="8" height="8" rotation="90"/>
 </objectgroup>
</map>)");
    CMap map = Import("objects.tmx", {"--verbose"});
    ASSERT_EQ(map.GetNumLayers(), 1);  // one empty layer of the map's size
    EXPECT_EQ(map.layers[0].GetWidth(), 5);
    EXPECT_EQ(map.layers[0].GetHeight(), 4);
    EXPECT_EQ(map.tileset.GetTile(map.layers[0].GetTile(4, 3)).image.GetPixel(0, 0).alpha, 0);
    EXPECT_EQ(map.start_x, 12);
    EXPECT_EQ(map.start_y, 20);
    EXPECT_EQ(map.start_direction, 4);
    EXPECT_TRUE(map.repeat_map);
    ASSERT_EQ(map.entities.size(), 2u);
    ASSERT_EQ(map.entities[0]->kind, EntityKind::Person);
    const auto& guard = static_cast<const PersonEntity&>(*map.entities[0]);
    EXPECT_EQ(guard.name, "Guard");
    EXPECT_EQ(guard.spriteset, "guard.rss");
    EXPECT_EQ(guard.scripts[3], "Hello();");  // the object's own property wins
    EXPECT_EQ(guard.x, 14);                    // moved by its layer's offset
    ASSERT_EQ(map.entities[1]->kind, EntityKind::Trigger);
    EXPECT_EQ(static_cast<const TriggerEntity&>(*map.entities[1]).script, "Door();");
    // The turned square: its corners turned a quarter clockwise about (4, 0).
    EXPECT_EQ(map.layers[0].obstruction.GetSegments(),
              (std::vector<Segment>{{4, 0, 4, 8}, {4, 8, -4, 8}, {-4, 8, -4, 0}, {-4, 0, 4, 0}}));
    for (const char* warning : {"unknown property 'weather' is ignored", "skipped 2 objects of type 'effect'",
                                "skipped 1 tile objects", "skipped 1 text objects", "skipped 1 image layers"})
        EXPECT_NE(last.err.find(warning), std::string::npos) << warning << ": " << last.err;
    for (const char* dropped : {"editor settings", "'small': wangsets", "'small': tiles' probability",
                                "automapping property 'AutomappingRadius'"})
        EXPECT_NE(last.out.find(dropped), std::string::npos) << dropped << ": " << last.out;

    ProcessResult strict = RunTool({"import", (folder / "objects.tmx").string(), "--strict", "-o", (folder / "s.rmp").string()});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find("refused with --strict"), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists(folder / "s.rmp"));
}

// An infinite map is cut to the box around its chunks, its start and
// objects moved with it; its tileset is named after the output.
TEST_F(TiledBakeTest, InfiniteMapsAreCutToTheirChunks) {
    const std::vector<uint32_t> a = {1, 2, 3, 4}, b = {4, 0, 0, 2 | H};
    Write(folder / "endless.tmj", R"({"type": "map", "infinite": true, "width": 2, "height": 2, "tilewidth": 8, "tileheight": 8,
 "tilesets": [{"firstgid": 1, "name": "small", "tilewidth": 8, "tileheight": 8, "tilecount": 4, "columns": 4, "image": "small.png"}],
 "properties": [{"name": "start_x", "type": "int", "value": -20}, {"name": "start_y", "type": "int", "value": 36},
                {"name": "start_layer", "type": "string", "value": "high"}],
 "layers": [
  {"type": "tilelayer", "name": "low", "encoding": "base64", "compression": "zstd", "startx": -4, "starty": 2, "width": 6, "height": 4,
   "chunks": [{"x": -4, "y": 2, "width": 2, "height": 2, "data": ")" + Encoded(a, "zstd") + R"("}]},
  {"type": "tilelayer", "name": "high", "chunks": [{"x": 0, "y": 4, "width": 2, "height": 2, "data": )" + Ids(b) + R"(}]},
  {"type": "tilelayer", "name": "nothing yet", "data": []},
  {"type": "objectgroup", "name": "o", "objects": [{"id": 1, "type": "trigger", "x": -28, "y": 20,
    "properties": [{"name": "script", "type": "string", "value": "T();"}]}]}]})");
    ProcessResult made = RunTool({"import", (folder / "endless.tmj").string(), "-o", (folder / "cut.rmp").string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_TRUE(fs::exists(folder / "cut.rts"));
    EXPECT_NE(made.out.find("cut.rmp: 3 layers, "), std::string::npos) << made.out;
    CMap map;
    ASSERT_TRUE(map.Load(GetHostFileSystem(), (folder / "cut.rmp").c_str()));
    EXPECT_EQ(map.tileset_name, "cut.rts");
    ASSERT_EQ(map.GetNumLayers(), 3);  // an empty layer has no chunks at all
    EXPECT_EQ(map.layers[0].GetWidth(), 6);  // tiles -4 to 1 across, 2 to 5 down
    EXPECT_EQ(map.layers[0].GetHeight(), 4);
    EXPECT_EQ(map.start_x, 12);
    EXPECT_EQ(map.start_y, 20);
    EXPECT_EQ(map.start_layer, 1);  // by its name
    EXPECT_EQ(map.entities[0]->x, 4);
    EXPECT_EQ(map.entities[0]->y, 4);
    TiledLayer low{std::vector<uint32_t>(24, 0), 6}, high{std::vector<uint32_t>(24, 0), 6};
    low.gids[0] = 1, low.gids[1] = 2, low.gids[6] = 3, low.gids[7] = 4;
    high.gids[16] = 4, high.gids[23] = 2 | H;
    ExpectSamePicture(DrawMap(map), DrawTiled({low, high}, ImageOf, 8, 8, 6, 4));

    // The same map exported prints the same counts and comes back the same.
    ProcessResult exported = RunTool({"export", (folder / "cut.rmp").string(), "-o", (folder / "cut.tmj").string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_NE(exported.out.find("cut.tmj" + made.out.substr(made.out.find(": "))), std::string::npos) << exported.out;
    fs::create_directories(folder / "back");
    ASSERT_EQ(RunTool({"import", (folder / "cut.tmj").string(), "-o", (folder / "back/cut.rmp").string()}).exit_code, 0);
    EXPECT_EQ(Read(folder / "back/cut.rmp"), Read(folder / "cut.rmp"));
    EXPECT_EQ(Read(folder / "back/cut.rts"), Read(folder / "cut.rts"));
}

// A sheet with margin and spacing whose transparent colour is magenta, from
// an external tileset in either form: magenta pixels become transparent.
TEST_F(TiledBakeTest, SheetsAreCutWithMarginSpacingAndTheirTransparentColour) {
    CSurface sheet(23, 12);
    for (int i = 0; i < 23 * 12; ++i) sheet.GetPixels()[i] = PixelRGBA{255, 0, 255, 255};
    for (int tile = 0; tile < 2; ++tile)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 3 != 0)
                    sheet.GetPixels()[(2 + y) * 23 + 2 + tile * 11 + x] = PixelRGBA{static_cast<uint8_t>(x * 20), 90, 9, 255};
    ASSERT_TRUE(WriteImageFile(sheet, (folder / "keyed.png").string()));
    Write(folder / "keyed.tsj", R"({"type": "tileset", "name": "keyed", "tilewidth": 8, "tileheight": 8, "tilecount": 2,
 "columns": 2, "margin": 2, "spacing": 3, "image": "keyed.png", "transparentcolor": "#ff00ff"})");
    Write(folder / "keyed.tsx", R"(<tileset name="keyed" tilewidth="8" tileheight="8" tilecount="2" columns="2" margin="2" spacing="3">
 <image source="keyed.png" trans="ff00ff" width="23" height="12"/></tileset>)");
    for (const char* source : {"keyed.tsj", "keyed.tsx"}) {
        Write(folder / "keyed.tmj", std::string(R"({"type": "map", "width": 2, "height": 1, "tilewidth": 8, "tileheight": 8,
 "tilesets": [{"firstgid": 1, "source": ")") + source + R"("}],
 "layers": [{"type": "tilelayer", "name": "l", "width": 2, "height": 1, "data": [1, 2]}]})");
        CMap map = Import("keyed.tmj");
        ASSERT_EQ(map.tileset.GetNumTiles(), 2) << source;
        for (int tile = 0; tile < 2; ++tile)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const PixelRGBA p = map.tileset.GetTile(tile).image.GetPixel(x, y);
                    EXPECT_EQ(p.alpha, (x + y) % 3 != 0 ? 255 : 0) << source << " " << tile << " " << x << "," << y;
                    if ((x + y) % 3 != 0) {
                        EXPECT_EQ(p.red, x * 20);
                    }
                }
    }
}

}  // namespace
