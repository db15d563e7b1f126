// The benchmark scene in the real staged engine: a three-layer map of
// 16-pixel tiles, 64 x 64 each, with 100 persons on the screen, at 320 x 240.
// Prints the frames per second with frame skipping off (F1, nothing waited
// for), the same with the script blitting the visible tiles and frames
// itself while the map engine draws nothing, and the processor time the engine uses paced at 60 fps: the time of
// a 600-frame run less that of a 60-frame run, over the difference in the
// wall time the game measured. The same for a map of one hidden cell shows
// what the paced loop costs when it draws nothing (the drawing itself is
// Mesa's software renderer here, on threads of its own).
//
//   map_engine_scene [--unpaced-only] [--driver talvek_gl.so|vx-gl.so]
//                    [--scale 0|1] [--display] [--frames 600]
//
// --driver and --scale choose the video driver and talvek_gl's Scale
// (talvek_gl at Scale 0 by default); --display draws on the display in
// DISPLAY (for a side-by-side run with an anchor on that display) instead
// of headless; --unpaced-only prints the unpaced frame rate alone, of
// --frames frames.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"
#include "tests/support/engine_run.h"

using namespace map_engine_test;

namespace {

struct SceneOptions {
    std::string driver = "talvek_gl.so";
    int scale = 0;
    bool display = false;
    bool unpaced_only = false;
    int frames = 600;
};

SceneOptions g_options;

uint32_t g_seed = 99;
uint32_t Random() {
    g_seed = g_seed * 1664525u + 1013904223u;
    return g_seed >> 8;
}

void WriteScene(const std::string& game) {
    TestMap map;
    for (int t = 0; t < 16; ++t) {
        TestTile tile = PatternTile(t);
        if (t >= 8)
            for (size_t i = 0; i < tile.pixels.size(); i += 5) tile.pixels[i].alpha = 0;
        map.tiles.push_back(tile);
    }
    for (int l = 0; l < 3; ++l)
        map.layers.push_back(MakeLayer(64, 64, [l](int, int) { return static_cast<int>(l == 0 ? Random() % 8 : 8 + Random() % 8); }));
    map.start_x = 512;
    map.start_y = 512;
    map.start_layer = 1;
    for (int i = 0; i < 100; ++i)
        map.persons.push_back(TestPerson{512 - 150 + static_cast<int>(Random() % 300), 512 - 100 + 2 * i, 1,
                                         "p" + std::to_string(i), "walker.rss", {}});
    std::filesystem::create_directories(game + "/maps");
    std::filesystem::create_directories(game + "/spritesets");
    WriteBytes(game + "/maps/scene.rmp", EncodeMap(map));
    TestMap idle;
    idle.tiles.push_back(PatternTile(0));
    idle.layers.push_back(MakeLayer(1, 1, [](int, int) { return 0; }));
    idle.layers[0].hidden = true;
    WriteBytes(game + "/maps/idle.rmp", EncodeMap(idle));
    CSpriteset walker;
    walker.Create(16, 32, 1, 1, 1);
    for (int i = 0; i < 16 * 32; ++i)
        walker.GetImage(0).GetPixels()[i] = PixelRGBA{200, static_cast<uint8_t>(i), 40, static_cast<uint8_t>(i % 7 ? 255 : 0)};
    walker.SetBase(SpriteBase{0, 24, 15, 31});
    walker.CopyBaseToUnscaled();
    walker.Save(GetHostFileSystem(), (game + "/spritesets/walker.rss").c_str());
}

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// talvek_gl reads talvek_gl.cfg beside its own file, and the engine
// directory's system/video is the staged folder that tests run with: the
// run gets copies of the drivers in a folder of its own, and its settings
// there, so that they never reach the staged drivers.
void UseOwnDrivers(const EngineDirectory& directory) {
    namespace fs = std::filesystem;
    const fs::path video = directory.PathOf("system/video");
    fs::remove(video);
    fs::create_directories(video);
    for (const char* name : {"talvek_gl.so", "vx-gl.so"})
        fs::copy_file(StagePath(std::string("system/video/") + name), video / name);
    directory.WriteFile("system/video/talvek_gl.cfg", "[talvek_gl]\nFullscreen=0\nVSync=0\nScale=" +
                                                          std::to_string(g_options.scale) + "\nBilinearFilter=0\n");
}

// Runs the scene; returns the game's (frames, milliseconds) and the
// processor seconds the run took.
bool RunScene(const std::string& parameters, const std::string& feed, int* frames, int* ms, double* cpu) {
    EngineRun engine(TALVEK_SCENE_GAMES, {"scene"});
    g_seed = 99;  // the same scene every run
    WriteScene(engine.path() + "/games/scene");
    engine.directory().WriteFile("engine.ini", "[Video]\nDriver=" + g_options.driver + "\n");
    UseOwnDrivers(engine.directory());
    std::map<std::string, std::string> env;
    if (g_options.display) env["SDL_VIDEODRIVER"] = "";  // SDL's own choice: the display in DISPLAY
    const double before = ChildCpuSeconds();
    EngineRunResult result = engine.Run({"-game", "scene", "-parameters", parameters}, feed + "120000 close\n", env);
    *cpu = ChildCpuSeconds() - before;
    std::vector<std::string> log = engine.LogEntries("scene", "scene.log");
    if (result.exit_code != 0 || log.size() != 1) {
        std::fprintf(stderr, "the scene did not run:\n%s%s\n", result.out.c_str(), result.err.c_str());
        return false;
    }
    std::istringstream(log[0]) >> *frames >> *ms;
    return true;
}

// Processor use paced at 60 fps on a map, as a share of one core.
bool MeasurePaced(const std::string& map) {
    int frames = 0, ms = 0, short_frames = 0, short_ms = 0;
    double cpu = 0, short_cpu = 0;
    if (!RunScene("paced 60 " + map, "", &short_frames, &short_ms, &short_cpu)) return false;
    if (!RunScene("paced 600 " + map, "", &frames, &ms, &cpu)) return false;
    const double wall = (ms - short_ms) / 1000.0;
    std::printf("%s paced at 60 fps: %d frames in %d ms; %.2f s of processor time over %.2f s: %.1f%% of a core\n",
                map.c_str(), frames, ms, cpu - short_cpu, wall, 100.0 * (cpu - short_cpu) / wall);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the scene's files, for benchmarks that run the engine themselves
    // (map_scene_rounds.py).
    if (argc == 3 && std::string(argv[1]) == "--write-scene") {
        WriteScene(argv[2]);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        if (option == "--unpaced-only") {
            g_options.unpaced_only = true;
        } else if (option == "--display") {
            g_options.display = true;
        } else if (option == "--driver" && has_value) {
            g_options.driver = argv[++i];
        } else if (option == "--frames" && has_value) {
            g_options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--scale" && has_value) {
            g_options.scale = std::atoi(argv[++i]) != 0 ? 1 : 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    int frames = 0, ms = 0;
    double cpu = 0;
    if (!RunScene("unpaced " + std::to_string(g_options.frames) + " scene.rmp", "1000 down KEY_F1\n+100 up KEY_F1\n", &frames, &ms, &cpu)) return 1;
    std::printf("scene.rmp unpaced: %d frames in %d ms: %.1f frames per second, %.2f s of processor time\n", frames,
                ms, frames * 1000.0 / ms, cpu);
    if (g_options.unpaced_only) return 0;
    if (!RunScene("script 600 scene.rmp", "1000 down KEY_F1\n+100 up KEY_F1\n", &frames, &ms, &cpu)) return 1;
    std::printf("scene.rmp blitted by the script: %d frames in %d ms: %.1f frames per second\n", frames, ms,
                frames * 1000.0 / ms);
    return MeasurePaced("scene.rmp") && MeasurePaced("idle.rmp") ? 0 : 1;
}
