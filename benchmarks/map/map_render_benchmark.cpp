// The map renderer against the driver's own floor: one 320 x 240 frame of a
// three-layer map of 16-pixel tiles with 100 sprites on screen, drawn by
// MapRenderer and, in the same run, by blitting the same tiles and sprite
// frames directly. Maps of 10 x 10 and 4096 x 4096 tiles (both repeating, so
// both fill the screen) show that the cost does not grow with the map; so do
// 32 x 32 and 4096 x 4096 maps that do not repeat. (On the repeating 10 x 10
// map each sprite shows at every repetition of its layer, about six times.)
// Each frame ends with a one-pixel grab, so the GL work is finished inside
// the timing. Layers zoomed 2x are drawn from the tileset's pages and tile by
// tile. The "allocations" counter is the number of heap allocations
// per rendered frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/devices/video.h"
#include "engine/map/image_atlas.h"
#include "engine/map/map_renderer.h"
#include "engine/map/person.h"
#include "engine/map/spriteset_resource.h"
#include "tests/video/driver_fixture.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Counting every allocation of the program; the pairs below replace the
// standard ones (GCC cannot see that they match).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kTiles = 16;
constexpr int kSprites = 100;

uint32_t g_seed = 12345;
uint32_t Random() {
    g_seed = g_seed * 1664525u + 1013904223u;
    return g_seed >> 8;
}

class Scene {
public:
    Scene(int size, bool repeat) {
        const VideoDriverTable& driver = GetVideoDriver();
        map_.repeat_map = repeat;
        map_.tileset.AppendTiles(kTiles);
        for (int t = 0; t < kTiles; ++t) {
            CSurface& image = map_.tileset.GetTile(t).image;
            for (int i = 0; i < 256; ++i) {
                // Tiles from 8 on have transparent holes, as upper layers do.
                const uint8_t alpha = t >= 8 && (i % 5) == 0 ? 0 : 255;
                image.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(Random()), static_cast<uint8_t>(Random()),
                                                 static_cast<uint8_t>(Random()), alpha};
            }
            images_.push_back(driver.CreateImage(16, 16, image.GetPixels()));
            shown_.push_back(t);
        }
        map_.layers.resize(3);
        for (int l = 0; l < 3; ++l) {
            CLayer& layer = map_.layers[static_cast<size_t>(l)];
            layer.Resize(size, size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) layer.SetTile(x, y, l == 0 ? Random() % 8 : 8 + Random() % 8);
        }
        states_.resize(3);
        // The tileset's pages, as the map engine makes them.
        atlas_.Build(kTiles, [this](int t) {
            const CSurface& image = map_.tileset.GetTile(t).image;
            return AtlasImage{image.GetWidth(), image.GetHeight(), image.GetPixels()};
        });

        auto sprites = std::make_unique<CSpriteset>();
        sprites->Create(16, 32, 1, 1, 1);
        for (int i = 0; i < 16 * 32; ++i)
            sprites->GetImage(0).GetPixels()[i] = PixelRGBA{200, static_cast<uint8_t>(i), 40, static_cast<uint8_t>(i % 7 ? 255 : 0)};
        sprites->SetBase(SpriteBase{0, 24, 15, 31});
        resource_ = SpritesetResource::Create(std::move(sprites),
                                              DriverImageFunctions{driver.CreateImage, driver.DestroyImage}, "");
        // One repetition to the right and down on the small map, the middle
        // of the large one: the screen's top-left lies inside the map.
        camera_x_ = size * 8 + kScreenWidth;
        camera_y_ = size * 8 + kScreenHeight;
        // Persons in list order by depth, all on the screen, on the middle layer.
        for (int i = 0; i < kSprites; ++i) {
            auto person = std::make_unique<CPerson>();
            person->spriteset = resource_;
            person->layer = 1;
            person->frame_width = 16;
            person->frame_height = 32;
            person->base = SpriteBase{0, 24, 15, 31};
            person->x = camera_x_ - kScreenWidth / 2 + 8 + static_cast<int>(Random() % (kScreenWidth - 16));
            person->y = camera_y_ - kScreenHeight / 2 + 28 + (kScreenHeight - 32) * i / kSprites;
            persons_.push_back(std::move(person));
        }
    }
    ~Scene() {
        for (DriverImage image : images_) GetVideoDriver().DestroyImage(image);
        resource_->Release();
    }

    // Every layer scaled by factor; without pages every tile is drawn from
    // an image of its own.
    void Scale(double factor) {
        for (LayerState& layer : states_) layer.scale_x = layer.scale_y = factor;
    }
    void UsePages(bool pages) { pages_ = pages; }

    MapView View() const {
        MapView view;
        view.map = &map_;
        view.layer_states = states_.data();
        view.shown_tiles = shown_.data();
        view.num_tiles = kTiles;
        view.tile_images = images_.data();
        view.tile_atlas = pages_ ? &atlas_ : nullptr;
        view.map_width = map_.layers[0].GetWidth();
        view.map_height = map_.layers[0].GetHeight();
        view.camera_x = camera_x_;
        view.camera_y = camera_y_;
        view.persons = &persons_;
        view.screen_width = kScreenWidth;
        view.screen_height = kScreenHeight;
        return view;
    }

    // The same tiles and frames blitted straight through the driver: the
    // screen's grid of cells of each layer (as many as the renderer draws),
    // the sprites after the middle layer.
    void DrawDirectly() const {
        const VideoDriverTable& driver = GetVideoDriver();
        const int x0 = camera_x_ - kScreenWidth / 2;
        const int y0 = camera_y_ - kScreenHeight / 2;
        const int size = map_.layers[0].GetWidth();
        const DriverImage sprite = resource_->GetImage(0);
        for (int l = 0; l < 3; ++l) {
            const int* tiles = map_.layers[static_cast<size_t>(l)].GetTiles().data();
            for (int r = 0; r < kScreenHeight / 16 + 2; ++r) {
                const int row = (y0 / 16 + r) % size;
                for (int c = 0; c < kScreenWidth / 16 + 2; ++c) {
                    const int column = (x0 / 16 + c) % size;
                    driver.BlitImage(images_[static_cast<size_t>(tiles[row * size + column])], c * 16 - x0 % 16,
                                     r * 16 - y0 % 16, 0);
                }
            }
            if (l != 1) continue;
            for (const std::unique_ptr<CPerson>& p : persons_)
                driver.BlitImage(sprite, static_cast<int>(p->x) - 7 - x0, static_cast<int>(p->y) - 27 - y0, 0);
        }
    }

private:
    CMap map_;
    std::vector<LayerState> states_;
    std::vector<int> shown_;
    std::vector<DriverImage> images_;
    bool pages_ = true;
    ImageAtlas atlas_{DriverImageFunctions{GetVideoDriver().CreateImage, GetVideoDriver().DestroyImage}, true};
    SpritesetResource* resource_ = nullptr;
    std::vector<std::unique_ptr<CPerson>> persons_;
    int camera_x_ = 0;
    int camera_y_ = 0;
};

void Finish() {
    PixelRGBA pixel;
    GetVideoDriver().DirectGrab(0, 0, 1, 1, &pixel);
}

bool OpenVideo(benchmark::State& state) {
    std::string error;
    talvek_test::VideoTestOptions options;
    options.width = kScreenWidth;
    options.height = kScreenHeight;
    if (talvek_test::OpenTestVideo(options, &error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Allocations are counted around the drawing only (the grab that finishes
// the frame allocates inside the driver, in both benchmarks alike).
void RenderFrames(benchmark::State& state, const Scene& scene) {
    MapRenderer renderer;
    const MapView view = scene.View();
    for (int i = 0; i < 3; ++i) renderer.DrawLayerWithPersons(view, i);  // buffers grow once
    Finish();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load();
        for (int i = 0; i < 3; ++i) renderer.DrawLayerWithPersons(view, i);
        allocations += g_allocations.load() - before;
        Finish();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MapRenderer(benchmark::State& state) {
    if (!OpenVideo(state)) return;
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    RenderFrames(state, scene);
}

// All three layers zoomed 2x, drawn from the tileset's pages as stretched
// regions (pages:1) and tile by tile (pages:0).
void BM_MapRendererScaled(benchmark::State& state) {
    if (!OpenVideo(state)) return;
    Scene scene(4096, false);
    scene.Scale(2);
    scene.UsePages(state.range(0) != 0);
    RenderFrames(state, scene);
}

void BM_DirectBlits(benchmark::State& state) {
    if (!OpenVideo(state)) return;
    Scene scene(static_cast<int>(state.range(0)), true);
    scene.DrawDirectly();
    Finish();
    for (auto _ : state) {
        scene.DrawDirectly();
        Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The renderer's own work per frame: the same frame with drawing calls that
// do nothing.
void NoBlit(DriverImage, int, int, int) {}
void NoTransformBlit(DriverImage, const int*, const int*, int) {}
bool NoRegions(DriverImage, const ImageRegion*, int, PixelRGBA) { return true; }

void BM_MapRendererWithoutDrawing(benchmark::State& state) {
    if (!OpenVideo(state)) return;
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    MapRenderer renderer;
    const MapView view = scene.View();
    const VideoDriverTable saved = g_video;
    g_video.BlitImage = NoBlit;
    g_video.TransformBlitImage = NoTransformBlit;
    g_video.BlitImageRegions = NoRegions;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) renderer.DrawLayerWithPersons(view, i);
        benchmark::ClobberMemory();
    }
    g_video = saved;
}

}  // namespace

BENCHMARK(BM_DirectBlits)->ArgNames({"size"})->Arg(10)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRenderer)
    ->ArgNames({"size", "repeat"})
    ->Args({10, 1})
    ->Args({4096, 1})
    ->Args({4096, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MapRendererScaled)->ArgNames({"pages"})->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A repeating map shows each person at every repetition of its layer on the
// screen: about six times on the 10 x 10 map, once on the others.
BENCHMARK(BM_MapRendererWithoutDrawing)
    ->ArgNames({"size", "repeat"})
    ->Args({10, 1})
    ->Args({4096, 1})
    ->Args({32, 0})
    ->Args({4096, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
