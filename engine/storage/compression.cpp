#include "engine/storage/compression.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/platform/message_pump.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

constexpr int kStreamBuffer = 4096;

std::string FormatCount(const char* format, long long value) {
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Quote(const char* format, const std::string& name) {
    std::string message(format);
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, name);
    return message;
}

// Writes all of size bytes; false when the write fell short.
using WriteOutputBytes = std::function<bool(const unsigned char* bytes, size_t size)>;

// One zlib stream from a stdio file into a writer, in the step shape both
// directions share: work without flushing until the input runs out, then
// finish.
class FileStream {
public:
    FileStream(bool deflating, std::FILE* source, WriteOutputBytes write, const std::function<void()>& pump)
        : deflating_(deflating), source_(source), write_(std::move(write)), pump_(pump) {}

    int Run(int level) {
        z_stream stream{};
        int status = deflating_ ? deflateInit(&stream, level) : inflateInit(&stream);
        if (status != Z_OK) return status;
        int result = Steps(stream);
        if (deflating_) {
            deflateEnd(&stream);
        } else {
            inflateEnd(&stream);
        }
        return result;
    }

private:
    int Step(z_stream& stream, int flush) {
        if (pump_) pump_();
        stream.next_out = output_;
        stream.avail_out = kStreamBuffer;
        return deflating_ ? deflate(&stream, flush) : inflate(&stream, flush);
    }

    // Writes what the last step produced; false when the write fell short.
    bool WriteOutput(const z_stream& stream, size_t* produced) {
        *produced = kStreamBuffer - stream.avail_out;
        if (*produced == 0) return true;
        return write_(output_, *produced);
    }

    int Steps(z_stream& stream) {
        int status = Z_OK;
        size_t produced = 0;
        for (;;) {
            if (stream.avail_in == 0) {
                size_t read = std::fread(input_, 1, kStreamBuffer, source_);
                if (read == 0) break;
                stream.next_in = input_;
                stream.avail_in = static_cast<uInt>(read);
            }
            status = Step(stream, Z_NO_FLUSH);
            if (!WriteOutput(stream, &produced)) return -1;
            if (status != Z_OK) break;
        }
        if (status == Z_OK) {
            // inflate answers Z_BUF_ERROR to a finishing step that fills the
            // buffer without reaching the end; only a step without output
            // means that the input really was cut short.
            do {
                status = Step(stream, Z_FINISH);
                if (!WriteOutput(stream, &produced)) return -1;
            } while ((status == Z_OK || status == Z_BUF_ERROR) && produced > 0);
        }
        if (status == Z_OK || status == Z_STREAM_END) return 0;
        // Z_NEED_DICT is positive: a stream we cannot inflate must not read
        // as success to a game that tests for a negative result.
        return status < 0 ? status : Z_DATA_ERROR;
    }

    bool deflating_;
    std::FILE* source_;
    WriteOutputBytes write_;
    std::function<void()> pump_;
    unsigned char input_[kStreamBuffer];
    unsigned char output_[kStreamBuffer];
};

WriteOutputBytes WriteTo(std::FILE* file) {
    return [file](const unsigned char* bytes, size_t size) { return std::fwrite(bytes, 1, size, file) == size; };
}

WriteOutputBytes WriteTo(IFile& file) {
    return [&file](const unsigned char* bytes, size_t size) {
        return file.Write(bytes, static_cast<int>(size)) == static_cast<int>(size);
    };
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

GameFileResult CompressGameFile(bool deflating, const std::string& source,
                                const std::string& destination, int level,
                                const CreateRawGameFile& create_raw_file) {
    GameFileResult result;
    auto fail = [&result](std::string message) {
        result.failed = true;
        result.error = std::move(message);
        return result;
    };
    if (source == destination) return fail(Quote("Cannot copy file onto itself: '%s'", source));

    const std::string source_name = "other/" + source;
    const std::string destination_name = "other/" + destination;
    // Read and written only inside the game folder, however the names climb
    // or whatever links they pass.
    std::string from, to;
    if (!IsValidPath(source_name, false) || !ResolveGamePath(source_name, &from))
        return fail(Quote("Invalid source path: '%s'", source_name));
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error)) {
        return fail(Quote("Source file not found: '%s'", source_name));
    }
    if (!IsValidPath(destination_name, false) || !ResolveGamePath(destination_name, &to))
        return fail(Quote("Invalid destination path: '%s'", destination_name));
    // Two different texts can still name one file ("a" and "./a"); opening
    // the destination would then truncate the source before it is read.
    if (SameFile(from, to)) return fail(Quote("Cannot copy file onto itself: '%s'", source));

    const std::string probe = "../" + to;
    if (!create_raw_file || !create_raw_file(probe)) {
        return fail(Quote(deflating ? "Could not write to deflated file '%s'"
                                    : "Could not write to inflated file '%s'",
                          probe));
    }

    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        result.code = -1;
        return result;
    }
    // The destination is replaced only by a complete stream: a failed or
    // interrupted one leaves it as it was.
    std::unique_ptr<IFile> out(GetHostFileSystem().Open(to.c_str(), FILE_WRITE));
    if (!out) {
        std::fclose(in);
        result.code = -1;
        return result;
    }
    FileStream stream(deflating, in, WriteTo(*out), PumpMessages);
    result.code = stream.Run(deflating ? ClampCompressionLevel(level) : 0);
    std::fclose(in);
    if (result.code == 0) {
        if (!out->Commit()) result.code = -1;
    } else {
        out->Abandon();
    }
    return result;
}

}  // namespace

int ClampCompressionLevel(int level) {
    if (level < 0) return 0;
    if (level > 9) return 9;
    return level;
}

int CompressionBound(int size) {
    if (size < 0) size = 0;
    uLong bound = compressBound(static_cast<uLong>(size));
    const uLong largest = static_cast<uLong>(std::numeric_limits<int>::max());
    return static_cast<int>(bound > largest ? largest : bound);
}

namespace {

// The one-shot shape both directions share: a buffer of max_size bytes (0
// means the compression bound of the input length; a smaller max_size gives
// nullptr), one zlib call, and exactly the bytes it produced.
template <class ZlibCall>
ByteArray* OneShot(const ByteArray& input, int max_size, const char* allocation_message,
                   std::string* error, ZlibCall run) {
    error->clear();
    int bound = CompressionBound(input.Size());
    if (max_size == 0) max_size = bound;
    if (max_size < bound) return nullptr;
    ByteArray* output = ByteArray::Create(max_size);
    if (output == nullptr) {
        *error = FormatCount(allocation_message, max_size);
        return nullptr;
    }
    uLongf produced = static_cast<uLongf>(max_size);
    if (run(output->Data(), &produced) != Z_OK) {
        delete output;
        return nullptr;
    }
    output->Truncate(static_cast<int>(produced));
    return output;
}

}  // namespace

ByteArray* DeflateBytes(const ByteArray& input, int level, int max_size, std::string* error) {
    return OneShot(input, max_size, "Failed to allocate %lld bytes for ByteArray deflation", error,
                   [&input, level](Bytef* out, uLongf* produced) {
                       return compress2(out, produced, input.Data(), static_cast<uLong>(input.Size()),
                                        ClampCompressionLevel(level));
                   });
}

ByteArray* InflateBytes(const ByteArray& input, int max_size, std::string* error) {
    return OneShot(input, max_size, "Failed to allocate %lld bytes for ByteArray inflation", error,
                   [&input](Bytef* out, uLongf* produced) {
                       return uncompress(out, produced, input.Data(), static_cast<uLong>(input.Size()));
                   });
}

int DeflateStream(std::FILE* source, std::FILE* destination, int level,
                  const std::function<void()>& pump) {
    FileStream stream(true, source, WriteTo(destination), pump);
    return stream.Run(ClampCompressionLevel(level));
}

int InflateStream(std::FILE* source, std::FILE* destination,
                  const std::function<void()>& pump) {
    FileStream stream(false, source, WriteTo(destination), pump);
    return stream.Run(0);
}

GameFileResult DeflateGameFile(const std::string& source, const std::string& destination,
                               int level, const CreateRawGameFile& create_raw_file) {
    return CompressGameFile(true, source, destination, level, create_raw_file);
}

GameFileResult InflateGameFile(const std::string& source, const std::string& destination,
                               const CreateRawGameFile& create_raw_file) {
    return CompressGameFile(false, source, destination, 0, create_raw_file);
}
