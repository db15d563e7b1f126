// The synthesizer's WAV images: a 44-byte header and mono PCM samples, all
// numbers little-endian.
#include <cmath>
#include <cstring>

#include "engine/devices/sfxr.h"

namespace {

constexpr int kStepRate = 44100;
constexpr size_t kHeaderSize = 44;

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value & 0xffff);
    Put16(at + 2, value >> 16);
}

class SampleWriter {
public:
    SampleWriter(std::vector<uint8_t>* out, int bits) : out_(out), bits_(bits) {}
    // Conversions truncate toward zero, as the format has always done.
    void Emit(float average) {
        if (bits_ == 16) {
            int value = static_cast<int>(average * 32000);
            out_->push_back(static_cast<uint8_t>(value));
            out_->push_back(static_cast<uint8_t>(static_cast<unsigned>(value) >> 8));
        } else {
            out_->push_back(static_cast<uint8_t>(static_cast<int>(average * 127 + 128)));
        }
    }

private:
    std::vector<uint8_t>* out_;
    int bits_;
};

// 44100: every step; 22050: the average of each pair (an odd last step is
// dropped).
void EncodeSteps(const std::vector<float>& steps, bool pairs, SampleWriter& writer) {
    float accumulated = 0.0f;
    int count = 0;
    for (float step : steps) {
        accumulated += step;
        count++;
        if (!pairs || count == 2) {
            writer.Emit(accumulated / count);
            accumulated = 0.0f;
            count = 0;
        }
    }
}

// Any other rate: each output sample is the mean of the steps its interval
// covers (a box filter, so that nothing above the new rate aliases back) when
// the rate is lower, and the steps linearly interpolated when it is higher.
void ResampleSteps(const std::vector<float>& steps, int rate, SampleWriter& writer) {
    const size_t n = steps.size();
    if (n == 0) return;
    const double ratio = static_cast<double>(kStepRate) / rate;  // steps per output sample
    const size_t outputs = static_cast<size_t>(static_cast<double>(n) * rate / kStepRate);
    for (size_t k = 0; k < outputs; ++k) {
        const double start = k * ratio;
        if (ratio > 1.0) {
            const double end = std::fmin((k + 1) * ratio, static_cast<double>(n));
            double sum = 0.0;
            for (size_t i = static_cast<size_t>(start); i < n && static_cast<double>(i) < end; ++i) {
                const double overlap = std::fmin(end, i + 1.0) - std::fmax(start, static_cast<double>(i));
                sum += steps[i] * overlap;
            }
            writer.Emit(static_cast<float>(sum / (end - start)));
        } else {
            const size_t i = static_cast<size_t>(start);
            const double f = start - static_cast<double>(i);
            const float next = i + 1 < n ? steps[i + 1] : steps[n - 1];
            writer.Emit(static_cast<float>(steps[i] * (1.0 - f) + next * f));
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeSfxrWav(const std::vector<float>& steps, int rate, int bits) {
    std::vector<uint8_t> wav(kHeaderSize);
    wav.reserve(kHeaderSize + steps.size() * 2 * (rate > kStepRate ? rate / kStepRate + 1 : 1));
    SampleWriter writer(&wav, bits);
    if (rate == kStepRate || rate == kStepRate / 2) EncodeSteps(steps, rate != kStepRate, writer);
    else ResampleSteps(steps, rate, writer);

    const uint32_t data_size = static_cast<uint32_t>(wav.size() - kHeaderSize);
    const uint32_t bytes_per_sample = static_cast<uint32_t>(bits / 8);
    uint8_t* h = wav.data();
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data_size);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 1);  // one channel
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate) * bytes_per_sample);
    Put16(h + 32, bytes_per_sample);
    Put16(h + 34, static_cast<uint32_t>(bits));
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data_size);
    return wav;
}
