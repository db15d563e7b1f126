// Particles updated and drawn per second: 100,000 live particles in one
// child swarm, drawn with a 4 × 4 texture through talvek_gl on headless Mesa
// (640 × 480), frame after frame (update, render, flip). When LÖVE is
// installed (the Debian package `love`), its ParticleSystem draws the same
// count of the same texture on the same display in the same run, from a
// script this benchmark writes; otherwise that entry is skipped.
//   SDL_VIDEODRIVER=offscreen build/benchmarks/particles/particle_benchmark
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/random.h"
#include "tests/video/driver_fixture.h"

// Allocations made anywhere in the process, to show that updating makes
// none.
static std::atomic<long> g_allocations{0};
void* operator new(size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kParticles = 100000;
constexpr int kTexture = 4;

// A swarm around the centre of the screen: born on an ellipse of radius up
// to 200, moving outwards, pulled down a little, living 500 to 1000 frames;
// the dead are born again, so all 100,000 stay alive.
Ref<ParticleSystemChild> MakeSwarm(DriverImage texture) {
    Ref<ParticleSystemChild> swarm(ParticleSystemChild::Create(kParticles));
    swarm->body.x = kWidth / 2;
    swarm->body.y = kHeight / 2;
    ParticleInitializer& init = swarm->initializer;
    init.aging = {0.001f, 0.002f};
    init.shape = PS_SHAPE_ELLIPSE;
    init.ellipse_angle = {0, 6.2831853f};
    init.ellipse_a = {0, 200};
    init.ellipse_b = {0, 200};
    init.velocity_mode = PS_ORIENTATION_IMPLICIT;
    init.velocity_a = {0.2f, 1};
    init.velocity_b = {0.2f, 1};
    swarm->updater = ParticleUpdater{0, 0.01f, 0.002f};
    swarm->particle_renderer.texture = texture;
    SeedEngineRandom(2024);
    swarm->Resize(kParticles);
    return swarm;
}

DriverImage MakeTexture() {
    const std::vector<PixelRGBA> pixels(kTexture * kTexture, PixelRGBA{255, 255, 255, 204});
    return GetVideoDriver().CreateImage(kTexture, kTexture, pixels.data());
}

// Waits until the driver has drawn everything queued (a one-pixel grab).
void Drain() {
    PixelRGBA pixel;
    GetVideoDriver().DirectGrab(0, 0, 1, 1, &pixel);
}

void BM_Update100kParticles(benchmark::State& state) {
    Ref<ParticleSystemChild> swarm = MakeSwarm(nullptr);
    const long before = g_allocations;
    for (auto _ : state) {
        swarm->Update();
        benchmark::DoNotOptimize(swarm->particles());
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                       benchmark::Counter::kIsRate);
}

void BM_UpdateAndDraw100kParticles(benchmark::State& state) {
    DriverImage texture = MakeTexture();
    Ref<ParticleSystemChild> swarm = MakeSwarm(texture);
    for (auto _ : state) {
        swarm->Update();
        swarm->Render(true);
        GetVideoDriver().FlipScreen();
        Drain();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                       benchmark::Counter::kIsRate);
    GetVideoDriver().DestroyImage(texture);
}

// --- LÖVE ---------------------------------------------------------------------------

const char* const kLoveConf = R"(function love.conf(t)
  t.window.width = 640
  t.window.height = 480
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
end
)";

// The same swarm in LÖVE's terms: 100,000 particles of a 4 × 4 texture
// around the centre, kept full, timed over 300 frames after 30 to warm up.
const char* const kLoveMain = R"(local ps, frame, start = nil, 0, 0
local warmup, measured = 30, 300
function love.load()
  local data = love.image.newImageData(4, 4)
  data:mapPixel(function() return 1, 1, 1, 0.8 end)
  ps = love.graphics.newParticleSystem(love.graphics.newImage(data), 100000)
  ps:setParticleLifetime(8, 16)
  ps:setEmissionRate(0)
  ps:setEmissionArea("ellipse", 200, 200)
  ps:setSpeed(12, 60)
  ps:setSpread(2 * math.pi)
  ps:setLinearAcceleration(0, 36)
  ps:setLinearDamping(0.1)
  ps:emit(100000)
end
function love.update(dt)
  ps:update(1 / 60)
  ps:emit(100000 - ps:getCount())
  frame = frame + 1
  if frame == warmup then start = love.timer.getTime() end
  if frame == warmup + measured then
    print(string.format("frames %d seconds %.6f count %d", measured, love.timer.getTime() - start, ps:getCount()))
    love.event.quit()
  end
end
function love.draw()
  love.graphics.draw(ps, 320, 240)
end
)";

bool HaveLove() { return std::system("command -v love >/dev/null 2>&1") == 0; }

void BM_Love_UpdateAndDraw100kParticles(benchmark::State& state) {
    if (!HaveLove()) {
        state.SkipWithError("LOVE is not installed (Debian package love); no comparison");
        for (auto _ : state) {
        }
        return;
    }
    char pattern[] = "/tmp/talvek-love-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/conf.lua") << kLoveConf;
    std::ofstream(folder + "/main.lua") << kLoveMain;
    const char* display = std::getenv("DISPLAY");
    const std::string video = display != nullptr && display[0] != '\0' ? "" : "SDL_VIDEODRIVER=offscreen ";
    double frames = 0, seconds = 0;
    long count = 0;
    for (auto _ : state) {
        FILE* love = popen((video + "timeout 120 love " + folder + " 2>/dev/null").c_str(), "r");
        std::array<char, 256> line{};
        while (love != nullptr && std::fgets(line.data(), line.size(), love) != nullptr)
            std::sscanf(line.data(), "frames %lf seconds %lf count %ld", &frames, &seconds, &count);
        if (love != nullptr) pclose(love);
        state.SetIterationTime(seconds > 0 ? seconds / frames : 1);
    }
    std::filesystem::remove_all(folder);
    if (seconds <= 0) {
        state.SkipWithError("LOVE did not report its frames");
        return;
    }
    state.counters["frames/s"] = frames / seconds;
    state.counters["particles/s"] = frames * static_cast<double>(count) / seconds;
}

BENCHMARK(BM_Update100kParticles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw100kParticles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Love_UpdateAndDraw100kParticles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    talvek_test::VideoTestOptions options;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    if (!talvek_test::OpenTestVideo(options, &error)) {
        std::fprintf(stderr, "cannot open the driver: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    talvek_test::CloseTestVideo();
    return 0;
}
