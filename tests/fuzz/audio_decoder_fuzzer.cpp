// Feeds arbitrary bytes to the sound decoders (libsndfile's formats, then the
// tracker modules) as a file in memory, the way CreateSound hands them over.
// Whatever header a file has, decoding must stay within the bytes and frames
// asked for; reads after seeks must keep their promises.
#include <vector>

#include "engine/devices/audio_source.h"
#include "tests/fuzz/fuzz_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    AudioRef<IAudioFile> file(CreateMemoryAudioFile(data, static_cast<int>(size)));
    FUZZ_CHECK(file);
    std::unique_ptr<PcmSource> source = OpenDecoder(file.get());
    if (source == nullptr) return 0;
    const int channels = source->Channels();
    FUZZ_CHECK(channels == 1 || channels == 2);
    FUZZ_CHECK(source->Rate() > 0);
    // 0 when unknown; no decoder claims more frames than fit the position
    // arithmetic.
    FUZZ_CHECK(source->Length() >= 0 && source->Length() < (int64_t{1} << 53));

    // A few seconds at most: a header may claim hours.
    constexpr int64_t kMostFrames = 4 * 44100;
    std::vector<int16_t> samples;
    DecodeWhole(*source, kMostFrames, &samples);
    FUZZ_CHECK(samples.size() % static_cast<size_t>(channels) == 0);
    FUZZ_CHECK(samples.size() <= static_cast<size_t>(kMostFrames) * channels);

    if (source->Seekable()) {
        const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
        std::vector<int16_t> block(static_cast<size_t>(512) * channels);
        for (int64_t to : {frames / 2, int64_t{0}, frames, source->Length() + 1000}) {
            if (!source->Seek(to)) continue;
            const int got = source->Read(block.data(), 512);
            FUZZ_CHECK(got >= 0 && got <= 512);
        }
    }
    return 0;
}
