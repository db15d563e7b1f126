// Feeds arbitrary bytes to the FLIC reader as a .flc file and plays what it
// accepts through its ring frame and beyond, in both pixel orders.
#include <vector>

#include "engine/graphics/animation.h"
#include "tests/fuzz/fuzz_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceStandardOutput();
    MemoryFileSystem fs;
    fs.files["a.flc"].assign(data, data + size);
    IAnimation* animation = OpenAnimation(fs, "a.flc");
    if (animation == nullptr) return 0;
    FUZZ_CHECK(IsAcceptableAnimationSize(animation->GetWidth(), animation->GetHeight()));
    const size_t pixels = static_cast<size_t>(animation->GetWidth()) * animation->GetHeight();
    std::vector<PixelRGBA> rgba(pixels);
    std::vector<uint8_t> bgra(pixels * 4);
    const int reads = animation->GetNumFrames() < 8 ? animation->GetNumFrames() + 3 : 11;
    for (int i = 0; i < reads; ++i) {
        if (i % 2 == 0)
            animation->ReadNextFrameRGBA(rgba.data());
        else
            animation->ReadNextFrameBGRA(bgra.data());
        for (size_t p = 0; p < pixels; ++p) FUZZ_CHECK(rgba[p].alpha == 255 || rgba[p].alpha == 0);
    }
    delete animation;
    return 0;
}
