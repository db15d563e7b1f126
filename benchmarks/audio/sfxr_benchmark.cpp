// The synthesizer: samples rendered per second by saveWav, for the default
// sound and for one with every stage busy; "realtime" is how many times
// faster than playing it that is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/devices/sfxr.h"

namespace {

// Only the busy run passes through the table; the default run keeps the values tSfxr was
// constructed with.
void Configure(tSfxr& sfxr, bool busy) {
    if (!busy) return;
    const std::pair<SfxrParam, float> values[] = {
        {kSfxrBaseFrequency, 0.45f}, {kSfxrMinFrequency, 0.05f}, {kSfxrFrequencySlide, 0.1f},
        {kSfxrSquareDuty, 0.3f}, {kSfxrSquareDutySweep, 0.2f}, {kSfxrVibratoDepth, 0.3f},
        {kSfxrVibratoSpeed, 0.4f}, {kSfxrAttack, 0.2f}, {kSfxrSustain, 0.6f},
        {kSfxrDecay, 0.6f}, {kSfxrRelease, 0.5f}, {kSfxrLowPassFilterCutoff, 0.7f},
        {kSfxrLowPassFilterCutoffSweep, -0.1f}, {kSfxrFilterResonance, 0.4f}, {kSfxrHighPassFilterCutoff, 0.1f},
        {kSfxrPhaserOffset, 0.3f}, {kSfxrPhaserOffsetSweep, -0.2f}, {kSfxrRepeatSpeed, 0.4f},
        {kSfxrArpeggio, 0.6f}, {kSfxrArpeggioSpeed, 0.5f},
    };
    for (const auto& [param, value] : values) sfxr.Set(param, value);
}

void SaveWav(benchmark::State& state) {
    tSfxr sfxr;
    Configure(sfxr, state.range(0) == 1);
    const std::string path = "/tmp/talvek-bench-sfxr.wav";
    // Asked for after Configure, so the count belongs to the sound that is actually rendered.
    const int64_t samples = sfxr.GetSampleSize();
    // Each pass exports to the same path, so the time includes writing the file as well as the
    // synthesis.
    for (auto _ : state) benchmark::DoNotOptimize(sfxr.ExportWav(path));
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * samples);
    // Seconds of sound rendered over all iterations, which kIsRate then divides by the measured
    // time: 88,200 samples rendered 100 times are 200 seconds of sound, and done in half a second
    // they give 400.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(samples) / 44100 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(SaveWav)->Name("SfxrSaveWav/default")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveWav)->Name("SfxrSaveWav/busy")->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
