// World updates with persons walking random command queues on a 256 x 256
// map of 16-pixel tiles, with tile obstructions (one cell in ten holds a
// boxed rock) and person obstructions on: the cost of one update for 100 to
// 10,000 persons. Drawing is not part of it (the driver's images are
// stand-ins). Also the cost of closing that map with 1,000 to 10,000
// persons that go with it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/devices/video.h"
#include "engine/map/map_engine.h"
#include "engine/map/spriteset.h"
#include "engine/services/game_engine.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"

namespace {

using namespace map_engine_test;

// The seed is set once and not reset between benchmark runs, so every process start repeats the
// same sequence, but each call of BM_WorldUpdate continues from where the last one stopped.
uint32_t g_seed = 7;
uint32_t Random() {
    g_seed = g_seed * 1664525u + 1013904223u;
    // The multiplier and increment are odd, so the lowest bit of the state simply alternates.
    // Dropping the low 8 bits keeps `% 4` and `% 10` from showing such short cycles; results stay
    // below 2^24.
    return g_seed >> 8;
}

int g_images = 0;
// Every image gets the same non-null handle, the address of g_images, and the pixels are ignored.
DriverImage StandInImage(int, int, const PixelRGBA*) { return &g_images; }
void NoDestroy(DriverImage) {}

// A temporary game folder, the working directory while it exists.
class Folder {
public:
    Folder() {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/talvek-person-benchmark-XXXXXX";
        path_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(path_ + "/maps");
        std::filesystem::create_directories(path_ + "/spritesets");
        // The map and spriteset below are written to relative paths, so the switch has to come
        // before them.
        std::filesystem::current_path(path_);

        TestMap map;
        map.tiles.push_back(PatternTile(0));
        TestTile rock = PatternTile(1);
        // Four segments joined end to end close a square from 2 to 13, leaving two free pixels on
        // each side of the 16-pixel tile.
        rock.segments = {{2, 2, 13, 2}, {13, 2, 13, 13}, {13, 13, 2, 13}, {2, 13, 2, 2}};
        map.tiles.push_back(rock);
        map.layers.push_back(MakeLayer(256, 256, [](int, int) { return Random() % 10 == 0 ? 1 : 0; }));
        WriteBytes("maps/field.rmp", EncodeMap(map));
        CSpriteset walker;
        walker.Create(16, 16, 1, 4, 2);
        const char* names[4] = {"north", "east", "south", "west"};
        for (int d = 0; d < 4; ++d) walker.SetDirectionName(d, names[d]);
        walker.SetBase(SpriteBase{2, 8, 13, 15});
        walker.CopyBaseToUnscaled();
        walker.Save(GetHostFileSystem(), "spritesets/walker.rss");
    }
    ~Folder() {
        // Leave the folder before deleting it, so the process is not left in a removed working
        // directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};

// Runs body with a map engine over the game folder, the driver's images
// stood in for.
template <class Body>
void WithEngine(Body body) {
    Folder folder;
    const VideoDriverTable saved = g_video;
    g_video.CreateImage = StandInImage;
    g_video.DestroyImage = NoDestroy;
    {
        std::vector<GameEntry> games;
        CGameEngine services(GetHostFileSystem(), "system_scripts", "", games);
        CMapEngine engine(&services, &GetHostFileSystem());
        body(engine);
    }
    g_video = saved;
}

void BM_WorldUpdate(benchmark::State& state) {
    WithEngine([&](CMapEngine& engine) {
        if (!engine.Open("field.rmp", 60)) {
            state.SkipWithError(engine.GetLastError().c_str());
            return;
        }
        const int count = static_cast<int>(state.range(0));
        for (int i = 0; i < count; ++i) {
            engine.CreatePerson("p" + std::to_string(i), "walker.rss", true);
            CPerson& person = engine.GetPerson(i);
            const double x = 8 + Random() % 4080, y = 8 + Random() % 4080;
            engine.SetPersonPosition(person.name, &x, &y);
        }
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < engine.GetNumPersons(); ++i) {
                CPerson& person = engine.GetPerson(i);
                if (!person.commands.empty()) continue;
                const int command = COMMAND_MOVE_NORTH + static_cast<int>(Random() % 4);
                for (int k = 0; k < 8; ++k) person.commands.push_back(PersonCommand{command, false, {}});
            }
            state.ResumeTiming();
            engine.Update();
        }
        state.counters["persons"] = count;
        state.counters["person_updates"] =
            benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
        engine.Close();
    });
}

// Closing the map destroys its persons; making them again between rounds
// is left out of the time.
void BM_CloseMap(benchmark::State& state) {
    WithEngine([&](CMapEngine& engine) {
        const int count = static_cast<int>(state.range(0));
        for (auto _ : state) {
            state.PauseTiming();
            if (!engine.Open("field.rmp", 60)) {
                state.SkipWithError(engine.GetLastError().c_str());
                return;
            }
            for (int i = 0; i < count; ++i) engine.CreatePerson("p" + std::to_string(i), "walker.rss", true);
            state.ResumeTiming();
            engine.Close();
        }
        state.counters["persons"] = count;
    });
}

}  // namespace

BENCHMARK(BM_CloseMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldUpdate)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
