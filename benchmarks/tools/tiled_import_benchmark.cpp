/*
 * Times the conversion of Tiled JSON maps into the engine's own map files, import and save
 * together. Two builders write a sheet image and a .tmj file into folders under the system's
 * temporary directory, and each benchmark keeps its builder's folder in a local static, so the
 * source is made once and outside the timed loop. Each iteration then imports into a fresh CMap
 * and saves the result beside the source. The larger map also has its peak memory set against the
 * size of the saved file.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/graphics/image_file.h"
#include "engine/storage/default_file_system.h"
#include "tools/tiled/tiled_import.h"

namespace fs = std::filesystem;

namespace {

// A 16x16 sheet of 16-pixel tiles and a map of four 1024x1024 layers in
// Tiled's default JSON form (tile ids as arrays).
fs::path MakeLargeMap() {
    fs::path folder = fs::temp_directory_path() / "tiled_import_benchmark";
    fs::create_directories(folder);
    CSurface sheet(256, 256);
    // The cast keeps the low byte, so red runs 0 to 255 and starts again every 256 pixels, which
    // is one row of the sheet.
    for (int i = 0; i < 256 * 256; ++i) sheet.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(i), 0, 0, 255};
    WriteImageFile(sheet, (folder / "sheet.png").string());
    std::ofstream map(folder / "large.tmj");
    map << R"({"type": "map", "orientation": "orthogonal", "infinite": false, "width": 1024, "height": 1024,
 "tilewidth": 16, "tileheight": 16, "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16,
 "tilecount": 256, "columns": 16, "image": "sheet.png", "imagewidth": 256, "imageheight": 256}], "layers": [)";
    for (int layer = 0; layer < 4; ++layer) {
        // JSON allows no trailing comma, so the separator goes before each layer but the first;
        // the cells below do the same.
        map << (layer ? "," : "") << R"({"type": "tilelayer", "name": "l)" << layer
            << R"(", "width": 1024, "height": 1024, "opacity": 1, "visible": true, "data": [)";
        // Ids stay within 1 to 256, since 0 would mean an empty cell: cell 40 of layer 1 gives 281
        // % 256 = 25, written as 26.
        for (int cell = 0; cell < 1024 * 1024; ++cell) map << (cell ? "," : "") << 1 + (cell * 7 + layer) % 256;
        map << "]}";
    }
    map << "]}";
    // The stream closes as it leaves scope, which flushes the file before the caller imports it.
    return folder;
}

// A 256x256 map of four layers as authors make them: plain cells, cells in
// all eight turns, a tinted translucent layer and tall trees on every third
// cell, so that every cell but the first layer's is drawn into new tiles.
fs::path MakeAuthoredMap() {
    fs::path folder = fs::temp_directory_path() / "tiled_import_benchmark_authored";
    fs::create_directories(folder);
    CSurface sheet(256, 256), tall(64, 32);
    // Red takes the low byte of the index and green the high byte, so no two pixels share a colour
    // and no two tiles are alike.
    for (int i = 0; i < 256 * 256; ++i) sheet.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 255};
    for (int i = 0; i < 64 * 32; ++i) tall.GetPixels()[i] = PixelRGBA{0, static_cast<uint8_t>(i), 90, 255};
    WriteImageFile(sheet, (folder / "sheet.png").string());
    WriteImageFile(tall, (folder / "tall.png").string());
    std::ofstream map(folder / "authored.tmj");
    map << R"({"type": "map", "orientation": "orthogonal", "infinite": false, "width": 256, "height": 256,
 "tilewidth": 16, "tileheight": 16, "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16,
 "tilecount": 256, "columns": 16, "image": "sheet.png", "imagewidth": 256, "imageheight": 256},
 {"firstgid": 257, "name": "trees", "tilewidth": 16, "tileheight": 32, "tilecount": 4, "columns": 4, "image": "tall.png",
 "imagewidth": 64, "imageheight": 32}], "layers": [)";
    for (int layer = 0; layer < 4; ++layer) {
        map << (layer ? "," : "") << R"({"type": "tilelayer", "name": "l)" << layer << R"(", "width": 256, "height": 256, )"
            << (layer == 2 ? R"("opacity": 0.6, "tintcolor": "#ffc080", )" : "") << R"("data": [)";
        for (int cell = 0; cell < 256 * 256; ++cell) {
            uint32_t gid = 1 + static_cast<uint32_t>(cell * 7 + layer) % 64;
            // Tiled keeps its flip flags in the top three bits of an id. Cell 5 has id 37 and turn
            // 5, which sets bits 31 and 29 and is written as 2684354597; the id must be unsigned
            // for this.
            if (layer == 1) gid |= static_cast<uint32_t>(cell % 8) << 29;
            // Trees replace the plain id: cell 6 gets 257 + 2 = 259, while cells 7 and 8 get 0 and
            // stay empty.
            if (layer == 3) gid = cell % 3 == 0 ? 257 + static_cast<uint32_t>(cell / 3) % 4 : 0;
            map << (cell ? "," : "") << gid;
        }
        map << "]}";
    }
    map << "]}";
    return folder;
}

void BM_ImportAuthoredTiledMap(benchmark::State& state) {
    static const fs::path folder = MakeAuthoredMap();
    int layers = 0, tiles = 0;
    for (auto _ : state) {
        CMap map;
        std::string error;
        if (!ImportTiledMap((folder / "authored.tmj").string(), &map, &error)) state.SkipWithError(error.c_str());
        map.tileset_name.clear();
        map.Save(GetHostFileSystem(), (folder / "authored.rmp").c_str());
        layers = map.GetNumLayers(), tiles = map.tileset.GetNumTiles();
    }
    state.counters["layers"] = layers;
    state.counters["tiles"] = tiles;
}

BENCHMARK(BM_ImportAuthoredTiledMap)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportLargeTiledMap(benchmark::State& state) {
    static const fs::path folder = MakeLargeMap();
    // Read after the map is built, so that the builder's memory is not charged to the import.
    // ru_maxrss is a high-water mark for the whole process and never falls, so only growth past
    // earlier peaks shows up.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    size_t output_size = 0;
    for (auto _ : state) {
        CMap map;
        std::string error;
        if (!ImportTiledMap((folder / "large.tmj").string(), &map, &error)) state.SkipWithError(error.c_str());
        map.tileset_name.clear();
        map.Save(GetHostFileSystem(), (folder / "large.rmp").c_str());
        output_size = fs::file_size(folder / "large.rmp");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["output_MB"] = output_size / 1e6;
    // The import's own share: the peak above what the process held before.
    state.counters["import_peak_MB"] = (usage.ru_maxrss - before.ru_maxrss) / 1e3;
    // Linux gives ru_maxrss in kilobytes, hence the factor to bytes: growth of 50,000 over a
    // 25,000,000-byte file gives 2.
    state.counters["import_peak_over_output"] = (usage.ru_maxrss - before.ru_maxrss) * 1e3 / output_size;
}

BENCHMARK(BM_ImportLargeTiledMap)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
