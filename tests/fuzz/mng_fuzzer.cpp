// Feeds arbitrary bytes to the MNG/JNG reader. Chunk checksums are made
// right first, so that libmng looks at the contents instead of refusing
// nearly every input; then whatever opens is played for a few frames.
#include <zlib.h>

#include <vector>

#include "engine/graphics/animation.h"
#include "tests/fuzz/fuzz_file_system.h"

namespace {

uint32_t BigEndian(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Rewrites the CRC of every whole chunk after the 8-byte signature.
void FixChecksums(std::vector<uint8_t>& bytes) {
    size_t position = 8;
    while (position + 12 <= bytes.size()) {
        const uint32_t length = BigEndian(&bytes[position]);
        if (length > bytes.size() - position - 12) return;
        const uLong crc = crc32(0, &bytes[position + 4], static_cast<uInt>(length + 4));
        uint8_t* out = &bytes[position + 8 + length];
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        position += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceStandardOutput();
    MemoryFileSystem fs;
    // The input is the whole file, so that the corpus holds files the engine
    // loads as they are. Both extensions choose the same reader; a file with
    // the JNG signature is named as one all the same.
    const bool jng = size >= 4 && data[0] == 0x8b && data[1] == 'J' && data[2] == 'N' && data[3] == 'G';
    const char* name = jng ? "a.jng" : "a.mng";
    std::vector<uint8_t>& file = fs.files[name];
    file.assign(data, data + size);
    FixChecksums(file);
    IAnimation* animation = OpenAnimation(fs, name);
    if (animation == nullptr) return 0;
    FUZZ_CHECK(IsAcceptableAnimationSize(animation->GetWidth(), animation->GetHeight()));
    const size_t pixels = static_cast<size_t>(animation->GetWidth()) * animation->GetHeight();
    std::vector<PixelRGBA> rgba(pixels);
    std::vector<uint8_t> bgra(pixels * 4);
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0)
            animation->ReadNextFrameRGBA(rgba.data());
        else
            animation->ReadNextFrameBGRA(bgra.data());
    }
    delete animation;
    return 0;
}
