// The audio module under load, on null devices (no sound card needed):
//   Mix/32_effects_2_streams  CPU time of one second of audio with 32 sound
//                             effects and 2 Ogg Vorbis streams playing, mixed
//                             by OpenAL Soft and refilled (decoding) in
//                             lockstep; "core_percent" is that time as a
//                             share of one core.
//   PlayLatency/...           wall time from play until the first non-silent
//                             block leaves the real-time null device (whose
//                             blocks are 10 ms).
//   StreamMemory/...          heap in use (malloc's count) while a streamed
//                             Ogg Vorbis file of one minute and of one hour
//                             plays at its start and near its end.
// The sounds are written by libsndfile before the first run; the hour-long
// file is kept in /tmp for later runs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/audio.h"
#include "engine/devices/audio_device.h"
#include "engine/storage/default_file_system.h"

namespace {

// A stereo Ogg Vorbis file of a slowly changing tone, seconds long.
std::string WriteOgg(const std::string& path, int seconds) {
    if (access(path.c_str(), R_OK) == 0) return path;
    const std::string partial = path + ".partial";
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return "";
    double quality = 0.0;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<int16_t> block(2 * 44100);
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < 44100; ++i) {
            const double t = s + i / 44100.0;
            block[2 * i] = static_cast<int16_t>(8000 * std::sin(t * 2 * M_PI * (300 + 50 * std::sin(t / 7))));
            block[2 * i + 1] = static_cast<int16_t>(block[2 * i] / 2);
        }
        sf_writef_short(file, block.data(), 44100);
    }
    sf_close(file);
    std::rename(partial.c_str(), path.c_str());
    return path;
}

std::string Wav(const std::vector<int16_t>& samples) {
    const std::string path = "/tmp/talvek-bench-effect.wav";
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    unlink(path.c_str());
    return bytes.str();
}

AudioRef<IAudioFile> Memory(const std::string& bytes) {
    return AudioRef<IAudioFile>(CreateMemoryAudioFile(bytes.data(), static_cast<int>(bytes.size())));
}

AudioRef<IAudioFile> Disk(const std::string& path) {
    return AudioRef<IAudioFile>(CreateAudioFile(GetHostFileSystem().Open(path.c_str(), FILE_READ)));
}

std::vector<int16_t> Tone(int frames, double period) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * i / period));
    return samples;
}

double ProcessCpuSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

void Mix(benchmark::State& state) {
    SetAudioDevice(AudioDevice::OpenNull(false), false);
    std::vector<AudioRef<CSoundEffect>> effects;
    for (int i = 0; i < 32; ++i) {
        // Two seconds each, at different pitches and pans.
        effects.emplace_back(OpenSoundEffect(Memory(Wav(Tone(88200, 40 + i))).get(), SE_SINGLE));
        effects.back()->SetPan((i % 9 - 4) / 4.0f);
        effects.back()->SetPitch(0.8f + i * 0.02f);
    }
    const std::string music = WriteOgg("/tmp/talvek-bench-minute.ogg", 60);
    AudioRef<CSound> streams[2] = {AudioRef<CSound>(OpenSound(Disk(music).get(), true)),
                                   AudioRef<CSound>(OpenSound(Disk(music).get(), true))};
    for (AudioRef<CSound>& stream : streams) {
        stream->SetRepeat(true);
        stream->Play();
    }
    streams[1]->SetPitch(1.1f);
    std::vector<float> out(2 * AudioDevice::kFrequency);
    const double cpu_before = ProcessCpuSeconds();
    for (auto _ : state) {
        for (AudioRef<CSoundEffect>& effect : effects) effect->Play();
        GetAudioDevice()->Render(out.data(), AudioDevice::kFrequency);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration is one second of audio.
    state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpu_before) / state.iterations();
    effects.clear();
    for (AudioRef<CSound>& stream : streams) stream.reset();
    CloseAudio();
}
BENCHMARK(Mix)->Name("Mix/32_effects_2_streams")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Waits for the monitor of the real-time null device to see sound.
struct Listener {
    std::mutex mutex;
    std::condition_variable heard_cv;
    bool heard = false;
    std::chrono::steady_clock::time_point when;

    void See(const float* samples, int frames) {
        for (int i = 0; i < 2 * frames; ++i) {
            if (samples[i] != 0.0f) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!heard) {
                    heard = true;
                    when = std::chrono::steady_clock::now();
                    heard_cv.notify_all();
                }
                return;
            }
        }
    }
    void Arm() {
        std::lock_guard<std::mutex> lock(mutex);
        heard = false;
    }
    // Seconds from start until sound was heard (1 when it never was).
    double Await(std::chrono::steady_clock::time_point start) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!heard_cv.wait_for(lock, std::chrono::seconds(1), [this] { return heard; })) return 1.0;
        return std::chrono::duration<double>(when - start).count();
    }
};

void PlayLatency(benchmark::State& state) {
    AudioDevice* device = AudioDevice::OpenNull(true);
    Listener listener;
    device->SetMonitor([&listener](const float* samples, int frames) { listener.See(samples, frames); });
    SetAudioDevice(device, false);
    const bool streamed = state.range(0) == 1;
    const std::string bytes = Wav(Tone(44100, 50));
    AudioRef<IAudioFile> file = Memory(bytes);
    AudioRef<CSoundEffect> effect;
    AudioRef<CSound> stream;
    if (streamed) stream = AudioRef<CSound>(OpenSound(file.get(), true));
    else effect = AudioRef<CSoundEffect>(OpenSoundEffect(file.get(), SE_SINGLE));
    double worst = 0;
    int round = 0;
    for (auto _ : state) {
        if (streamed) stream->Stop();
        else effect->Stop();
        // Silence reaches the device, and the stream has its first buffers;
        // the play then falls at a different point of the device's block
        // each round.
        std::this_thread::sleep_for(std::chrono::microseconds(30000 + 3700 * (round++ % 10)));
        listener.Arm();
        const auto begin = std::chrono::steady_clock::now();
        if (streamed) stream->Play();
        else effect->Play();
        const double seconds = listener.Await(begin);
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
    effect.reset();
    stream.reset();
    CloseAudio();
}
BENCHMARK(PlayLatency)->Name("PlayLatency/effect")->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(PlayLatency)->Name("PlayLatency/stream")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

double HeapKiB() { return mallinfo2().uordblks / 1024.0; }

void StreamMemory(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const std::string path =
        WriteOgg(seconds >= 3600 ? "/tmp/talvek-bench-hour.ogg" : "/tmp/talvek-bench-minute.ogg", seconds);
    SetAudioDevice(AudioDevice::OpenNull(false), false);
    std::vector<float> out(2 * AudioDevice::kFrequency);
    double opened = 0, start = 0, end = 0;
    for (auto _ : state) {
        const double before = HeapKiB();
        AudioRef<CSound> sound(OpenSound(Disk(path).get(), true));
        opened = HeapKiB() - before;
        sound->Play();
        for (int i = 0; i < 5; ++i) GetAudioDevice()->Render(out.data(), AudioDevice::kFrequency);
        start = HeapKiB() - before;
        sound->SetPosition(sound->GetLength() - 10 * AudioDevice::kFrequency);
        for (int i = 0; i < 5; ++i) GetAudioDevice()->Render(out.data(), AudioDevice::kFrequency);
        end = HeapKiB() - before;
        benchmark::DoNotOptimize(sound->GetPosition());
    }
    state.counters["opened_KiB"] = opened;
    state.counters["at_start_KiB"] = start;
    state.counters["near_end_KiB"] = end;
    CloseAudio();
}
BENCHMARK(StreamMemory)->Name("StreamMemory/one_minute")->Arg(60)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamMemory)->Name("StreamMemory/one_hour")->Arg(3600)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
