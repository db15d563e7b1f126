// The decoders: libsndfile and libopenmpt read the file through their
// virtual I/O, every read bounded by the bytes the file really has.
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>

#include "engine/devices/audio_source.h"

namespace {

// Rates a decoded sound may have; others are refused as broken files.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 64;
// Tracker modules are loaded whole by libopenmpt; bigger files are refused.
constexpr int64_t kMaxModuleBytes = 64 * 1024 * 1024;
// libopenmpt renders modules at the mixing rate, in stereo.
constexpr int kModuleRate = 44100;

// A read position over an audio file, with the seek rules of the engine's
// file adapter: from the start, from the current position, from the end;
// anything else fails, and so does a seek before the start.
class ByteCursor {
public:
    explicit ByteCursor(IAudioFile* file) : file_(AudioRef<IAudioFile>::Share(file)), size_(file->Size()) {}

    int64_t size() const { return size_; }
    int64_t tell() const { return position_; }

    bool Seek(int64_t offset, int origin) {
        int64_t base;
        switch (origin) {
            case SEEK_SET: base = 0; break;
            case SEEK_CUR: base = position_; break;
            case SEEK_END: base = size_; break;
            default: return false;
        }
        if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return false;
        position_ = base + offset;
        return true;
    }

    int64_t Read(void* buffer, int64_t count) {
        if (count <= 0 || position_ >= size_) return 0;
        count = std::min(count, size_ - position_);
        int64_t done = 0;
        while (done < count) {
            const int chunk = static_cast<int>(std::min<int64_t>(count - done, 1 << 30));
            const int got = file_->ReadAt(position_, static_cast<char*>(buffer) + done, chunk);
            if (got <= 0) break;
            done += got;
            position_ += got;
        }
        return done;
    }

private:
    AudioRef<IAudioFile> file_;
    int64_t size_;
    int64_t position_ = 0;
};

// --- libsndfile: WAV, FLAC, Ogg Vorbis, Opus, MP3 and the rest of its formats --------

sf_count_t VioLength(void* user) { return static_cast<ByteCursor*>(user)->size(); }
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
    ByteCursor* cursor = static_cast<ByteCursor*>(user);
    return cursor->Seek(offset, whence) ? cursor->tell() : -1;
}
sf_count_t VioRead(void* buffer, sf_count_t count, void* user) {
    return static_cast<ByteCursor*>(user)->Read(buffer, count);
}
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<ByteCursor*>(user)->tell(); }

class SndfileDecoder : public PcmSource {
public:
    static std::unique_ptr<PcmSource> Open(IAudioFile* file) {
        std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder(file));
        SF_VIRTUAL_IO io = {VioLength, VioSeek, VioRead, VioWrite, VioTell};
        decoder->file_ = sf_open_virtual(&io, SFM_READ, &decoder->info_, &decoder->cursor_);
        if (decoder->file_ == nullptr) return nullptr;
        const SF_INFO& info = decoder->info_;
        if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
            info.samplerate > kMaxRate || info.frames < 0)
            return nullptr;
        return decoder;
    }

    ~SndfileDecoder() override {
        if (file_ != nullptr) sf_close(file_);
    }

    int Channels() const override { return std::min(info_.channels, 2); }
    int Rate() const override { return info_.samplerate; }
    // libsndfile says SF_COUNT_MAX when a file does not tell its length (an
    // Ogg stream whose last page is damaged, say): unknown, not endless.
    int64_t Length() override { return info_.frames == SF_COUNT_MAX ? 0 : info_.frames; }
    bool Seekable() const override { return info_.seekable != 0; }

    int Read(int16_t* out, int frames) override {
        if (frames <= 0) return 0;
        if (info_.channels <= 2) return static_cast<int>(sf_readf_short(file_, out, frames));
        // More than two channels: even ones to the left, odd ones to the right.
        wide_.resize(static_cast<size_t>(frames) * info_.channels);
        const int got = static_cast<int>(sf_readf_short(file_, wide_.data(), frames));
        const int channels = info_.channels;
        for (int f = 0; f < got; ++f) {
            int sums[2] = {0, 0};
            int counts[2] = {0, 0};
            for (int c = 0; c < channels; ++c) {
                sums[c & 1] += wide_[static_cast<size_t>(f) * channels + c];
                counts[c & 1]++;
            }
            out[2 * f] = static_cast<int16_t>(sums[0] / counts[0]);
            out[2 * f + 1] = static_cast<int16_t>(sums[1] / counts[1]);
        }
        return got;
    }

    bool Seek(int64_t position) override { return sf_seek(file_, position, SEEK_SET) >= 0; }

private:
    explicit SndfileDecoder(IAudioFile* file) : cursor_(file) {}

    ByteCursor cursor_;
    SF_INFO info_ = {};
    SNDFILE* file_ = nullptr;
    std::vector<int16_t> wide_;
};

// --- libopenmpt: MOD, S3M, XM, IT and the other tracker formats ----------------------

size_t MptRead(void* user, void* buffer, size_t count) {
    return static_cast<size_t>(static_cast<ByteCursor*>(user)->Read(buffer, static_cast<int64_t>(count)));
}
int MptSeek(void* user, int64_t offset, int whence) {
    int origin = whence == OPENMPT_STREAM_SEEK_SET ? SEEK_SET
                 : whence == OPENMPT_STREAM_SEEK_CUR ? SEEK_CUR
                 : whence == OPENMPT_STREAM_SEEK_END ? SEEK_END
                                                      : -1;
    return static_cast<ByteCursor*>(user)->Seek(offset, origin) ? 0 : -1;
}
int64_t MptTell(void* user) { return static_cast<ByteCursor*>(user)->tell(); }

class ModuleDecoder : public PcmSource {
public:
    static std::unique_ptr<PcmSource> Open(IAudioFile* file) {
        if (file->Size() > kMaxModuleBytes) return nullptr;
        std::unique_ptr<ModuleDecoder> decoder(new ModuleDecoder(file));
        openmpt_stream_callbacks callbacks = {MptRead, MptSeek, MptTell};
        int error = 0;
        decoder->module_ = openmpt_module_create2(callbacks, &decoder->cursor_, openmpt_log_func_silent, nullptr,
                                                  openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (decoder->module_ == nullptr) return nullptr;
        // Played once to its end (the player repeats it when asked).
        openmpt_module_set_repeat_count(decoder->module_, 0);
        openmpt_module_ctl_set_text(decoder->module_, "play.at_end", "stop");
        // No dither: the same module renders the same samples every time.
        openmpt_module_ctl_set_integer(decoder->module_, "dither", 0);
        return decoder;
    }

    ~ModuleDecoder() override {
        if (module_ != nullptr) openmpt_module_destroy(module_);
    }

    int Channels() const override { return 2; }
    int Rate() const override { return kModuleRate; }
    int64_t Length() override {
        const double seconds = openmpt_module_get_duration_seconds(module_);
        return seconds > 0 && seconds < 1e9 ? static_cast<int64_t>(seconds * kModuleRate) : 0;
    }
    bool Seekable() const override { return true; }

    int Read(int16_t* out, int frames) override {
        int done = 0;
        // libopenmpt may return fewer frames than asked before its end.
        while (done < frames) {
            const size_t got = openmpt_module_read_interleaved_stereo(module_, kModuleRate,
                                                                      static_cast<size_t>(frames - done), out + 2 * done);
            if (got == 0) break;
            done += static_cast<int>(got);
        }
        return done;
    }

    bool Seek(int64_t position) override {
        openmpt_module_set_position_seconds(module_, static_cast<double>(position) / kModuleRate);
        return true;
    }

private:
    explicit ModuleDecoder(IAudioFile* file) : cursor_(file) {}
    // Kept for as long as the module, should libopenmpt read on demand.
    ByteCursor cursor_;
    openmpt_module* module_ = nullptr;
};

}  // namespace

std::unique_ptr<PcmSource> OpenDecoder(IAudioFile* file) {
    if (file == nullptr || file->Size() <= 0) return nullptr;
    if (std::unique_ptr<PcmSource> decoder = SndfileDecoder::Open(file)) return decoder;
    return ModuleDecoder::Open(file);
}

bool DecodeWhole(PcmSource& source, int64_t max_frames, std::vector<int16_t>* samples) {
    constexpr int kChunkFrames = 16384;
    const int channels = source.Channels();
    samples->clear();
    int64_t frames = 0;
    for (;;) {
        if (frames >= max_frames) {
            // Full: whole only if nothing is left.
            int16_t probe[2];
            return source.Read(probe, 1) == 0;
        }
        const int want = static_cast<int>(std::min<int64_t>(kChunkFrames, max_frames - frames));
        const size_t at = samples->size();
        samples->resize(at + static_cast<size_t>(want) * channels);
        const int got = source.Read(samples->data() + at, want);
        samples->resize(at + static_cast<size_t>(std::max(got, 0)) * channels);
        frames += std::max(got, 0);
        if (got < want) {
            samples->shrink_to_fit();
            return true;
        }
    }
}
